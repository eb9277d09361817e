#include "platform/devices/live_host.h"

#include "platform/devices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace kivrel {

LiveHost::LiveHost(std::unique_ptr<Speaker> hostSpeaker)
    : speaker(std::move(hostSpeaker))
{
}

bool LiveHost::PumpOnce()
{
    const bool news = Pump();
    speaker->Idle(static_cast<uint64_t>(Clock_ms()));
    return news;
}

void LiveHost::PumpBetweenPolls()
{
    if (PumpOnce())
        pacer.NewsBetweenPolls();
}

void LiveHost::Sleep(int maxWait_ms)
{
    const int deadline = IdleWait_ms(
        UntilPresentDue_ms(), speaker->UntilIdle_ms(static_cast<uint64_t>(Clock_ms())));
    WaitForEvent(IdleWait_ms(deadline, maxWait_ms));
}

void LiveHost::Poll(PollKind kind)
{
    if (pacer.AfterPump(PumpOnce())) {
        // Nothing happens and the program just asks again: sleep until something does. Input
        // ends the sleep at once, so this adds no delay to it.
        Sleep(-1);
        PumpBetweenPolls();
    } else {
        WaitForEvent(0);
    }
    // The program reads the mouse state right after this poll: from now on it has seen any
    // press, and a release held back for it may follow.
    if (kind == PollKind::Mouse)
        pressUnseen = false;
}

void LiveHost::WaitForKey()
{
    while (true) {
        PumpBetweenPolls();
        if (!KeyboardBufferEmpty())
            return;
        Sleep(-1);
    }
}

void LiveHost::Delay(int ms)
{
    const double end = Clock_ms() + std::max(ms, 0);
    while (true) {
        PumpBetweenPolls();
        const double now = Clock_ms();
        if (now >= end)
            return;
        // Up to the end, never short of it: a clock with fractions of a millisecond would
        // otherwise wake just before the end and sleep 0 ms over and over.
        Sleep(static_cast<int>(std::ceil(end - now)));
    }
}

} // namespace kivrel
