// The PC speaker through Web Audio: a square wave while a tone is on, a short pulse for a
// click. The audio context is made on first use; browsers start it only after the user pressed
// a key or a button on the page (the page resumes it then), so earlier sounds stay silent.
#pragma once

#include <cstdint>

namespace kivrel {

class WebSpeaker {
public:
    ~WebSpeaker() { Silence(); }
    void Tone(int hertz);
    void Silence();
    void Click();
    // Closes the audio graph once a click has played, so an idle page wakes nobody.
    void Idle(uint64_t now_ms);
    // Milliseconds until Idle has work: -1 when nothing plays or a tone holds on.
    int UntilIdle_ms(uint64_t now_ms) const;

private:
    int toneHertz = 0;
    uint64_t clickEnds_ms = 0;
    bool clickPlaying = false;
};

} // namespace kivrel
