// The PC speaker as a live host plays it: a square wave while a tone is on, a short pulse for
// a click. Each host has one behind this interface (the window's SDL audio stream, the page's
// Web Audio graph); the host loop (live_host.h) plays the program's sounds through it and lets
// it rest when nothing is left to play.
//
// A speaker holds its sound device only while it plays: a device left running wakes the
// machine (an audio thread, the browser's audio process) even when the program is idle. Idle
// lets it go once a click has played out and no tone holds it; UntilIdle_ms tells the host's
// sleep how long until then, so an idle host wakes once to let it go and then sleeps on.
#pragma once

#include <cstdint>

namespace kivrel {

class Speaker {
public:
    virtual ~Speaker() = default;

    // A square wave of `hertz` until Silence or another tone; 0 or less is Silence.
    virtual void Tone(int hertz) = 0;
    virtual void Silence() = 0;
    // A pulse of a few milliseconds, over a tone that plays.
    virtual void Click() = 0;
    // Called after every pump, on the host's clock: stops the sound device once it has
    // nothing left to play.
    virtual void Idle(uint64_t now_ms) = 0;
    // Milliseconds until Idle has work to do: -1 when the device is stopped, or while a tone
    // holds it (the program ends the tone itself).
    virtual int UntilIdle_ms(uint64_t now_ms) const = 0;
};

} // namespace kivrel
