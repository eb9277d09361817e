// The loop every host that a person uses runs: the desktop window and the web page.
//
// The program polls, waits for a key and delays; a live host answers each by pumping (showing
// what the program drew, taking in what arrived) and, when nothing happens, by sleeping until
// the next event or the earliest thing it has promised to do (a change of the page to show, the
// speaker to let go). When to sleep is pacing.h's rule; this base runs it, so both hosts keep
// the same timing, and it plays the program's sounds through the host's Speaker.
//
// A live host writes only what is its own: Pump, its clock, when its page is next due to be
// shown, and how it sleeps. The script runner is no live host: its time is virtual and its
// input comes at the program's polls, so it implements Host itself.
#pragma once

#include "platform/devices/speaker.h"
#include "platform/host.h"
#include "platform/present/pacing.h"

#include <memory>

namespace kivrel {

class LiveHost : public Host {
public:
    // A poll pumps; after a few pumps in a row with nothing new the host sleeps until
    // something happens. Mouse polls mark a press as read by the program.
    void Poll(PollKind kind) final;
    void WaitForKey() final;
    // Pumps and sleeps until `ms` have passed on the host's clock.
    void Delay(int ms) final;

    void Sound(int hz) final { speaker->Tone(hz); }
    void NoSound() final { speaker->Silence(); }
    void Click() final { speaker->Click(); }

protected:
    explicit LiveHost(std::unique_ptr<Speaker> hostSpeaker);

    // Shows what the program drew since the last pump, takes in every event that arrived and
    // hands keys and mouse to the machine. Answers whether anything happened that a person
    // could see or did.
    virtual bool Pump() = 0;
    // The host's clock, in milliseconds (fractional where the host's clock is).
    virtual double Clock_ms() = 0;
    // Milliseconds until a change of the page is due to be shown: 0 when due, -1 when none
    // waits.
    virtual int UntilPresentDue_ms() = 0;
    // Sleeps until the next event arrives or `wait_ms` have passed (-1: no limit). A wait of
    // 0 sleeps nothing, but a host that must let its surroundings run may do so then.
    virtual void WaitForEvent(int wait_ms) = 0;

    // A pump outside the program's poll: its news is kept for the next poll.
    void PumpBetweenPolls();

    // A mouse press the program has not yet read: a release that follows it waits until the
    // program's next mouse poll, or the program would miss the click.
    bool PressUnseen() const { return pressUnseen; }
    void PressArrives() { pressUnseen = true; }

private:
    bool PumpOnce();
    // Sleeps until the next event, the earliest deadline the host keeps, or `maxWait_ms`
    // (-1: no limit of its own).
    void Sleep(int maxWait_ms);

    std::unique_ptr<Speaker> speaker;
    PumpPacer pacer;
    bool pressUnseen = false;
};

} // namespace kivrel
