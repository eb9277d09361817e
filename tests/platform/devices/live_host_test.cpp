// The loop a live host runs, on a host of the test's own: its clock moves only when the loop
// sleeps, and its events arrive at set times.
#include "platform/devices.h"
#include "platform/devices/live_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kivrel {
namespace {

    struct SpeakerLog {
        std::vector<std::string> calls;
        std::vector<uint64_t> idles; // the clock of every Idle
        int untilIdle_ms = -1;
    };

    class LoggingSpeaker final : public Speaker {
    public:
        explicit LoggingSpeaker(SpeakerLog& speakerLog)
            : log(speakerLog)
        {
        }
        void Tone(int hertz) override { log.calls.push_back("tone " + std::to_string(hertz)); }
        void Silence() override { log.calls.push_back("silence"); }
        void Click() override { log.calls.push_back("click"); }
        void Idle(uint64_t now_ms) override { log.idles.push_back(now_ms); }
        int UntilIdle_ms(uint64_t) const override { return log.untilIdle_ms; }

    private:
        SpeakerLog& log;
    };

    class ScheduledHost final : public LiveHost {
    public:
        explicit ScheduledHost(SpeakerLog& log)
            : LiveHost(std::make_unique<LoggingSpeaker>(log))
        {
        }

        bool OpenDisplay() override { return true; }
        void CloseDisplay() override { }
        uint64_t Now_ms() override { return static_cast<uint64_t>(clock); }
        bool MouseAvailable() override { return true; }
        void WarpPointer(int, int) override { }
        void ConfinePointer(int, int, int, int) override { }

        using LiveHost::PressArrives;
        using LiveHost::PressUnseen;

        double clock = 0;
        // Keys (by their code) arriving at a time, and what each wait asked for.
        std::multimap<double, uint8_t> keys;
        std::vector<int> waits;
        int untilPresentDue_ms = -1;
        int pumps = 0;

    private:
        int zeroWaits = 0;

        bool Pump() override
        {
            ++pumps;
            bool news = false;
            while (!keys.empty() && keys.begin()->first <= clock) {
                KeyboardKeyArrives(false, keys.begin()->second, false, Now_ms());
                keys.erase(keys.begin());
                news = true;
            }
            return news;
        }
        double Clock_ms() override { return clock; }
        int UntilPresentDue_ms() override { return untilPresentDue_ms; }
        // Sleeps as a real host does: until the next key or the wait's end. A wait for ever
        // with nothing to come would hang a real host; here it fails the test.
        void WaitForEvent(int wait_ms) override
        {
            waits.push_back(wait_ms);
            zeroWaits = wait_ms == 0 ? zeroWaits + 1 : 0;
            if (zeroWaits > 100) {
                ADD_FAILURE() << "waits of 0 ms over and over";
                clock += 1;
                return;
            }
            const double next = keys.empty() ? -1 : keys.begin()->first;
            if (wait_ms < 0) {
                ASSERT_GE(next, 0) << "slept for ever with nothing to come";
                clock = std::max(clock, next);
            } else if (wait_ms > 0) {
                clock += wait_ms;
                if (next >= 0)
                    clock = std::min(clock, std::max(next, clock - wait_ms));
            }
        }
    };

    class LiveHostTest : public ::testing::Test {
    protected:
        void SetUp() override { ResetDeviceState(); }
        void TearDown() override { ResetDeviceState(); }

        SpeakerLog log;
        ScheduledHost host { log };
    };

    TEST_F(LiveHostTest, PollsSleepOnlyAfterThreeQuietPumpsAndWakeForInput)
    {
        host.keys.emplace(40, 'a');
        host.Poll(PollKind::Keyboard);
        host.Poll(PollKind::Keyboard);
        EXPECT_EQ(host.waits, (std::vector<int> { 0, 0 })) << "busy polls only yield";
        EXPECT_EQ(host.clock, 0);

        host.Poll(PollKind::Keyboard);
        EXPECT_EQ(host.waits.back(), -1) << "the third quiet poll sleeps until an event";
        EXPECT_EQ(host.clock, 40);
        ASSERT_FALSE(KeyboardBufferEmpty()) << "the key that woke it is in before the poll ends";
        EXPECT_EQ(ReadKey(), 'a');

        // The key came in the pump after the sleep, which the program did not poll for: the
        // next poll counts as news and does not sleep.
        host.keys.emplace(90, 'b');
        host.Poll(PollKind::Keyboard);
        EXPECT_EQ(host.waits.back(), 0);
        EXPECT_EQ(host.clock, 40);
    }

    // An idle host sleeps until the earliest thing it promised to do.
    TEST(LiveHostSleep, EndsAtTheEarliestDeadline)
    {
        struct Case {
            int presentDue, speakerIdle, wait;
        };
        for (const Case c : { Case { -1, -1, -1 }, Case { 5, -1, 5 }, Case { -1, 3, 3 },
                 Case { 5, 3, 3 }, Case { 0, 30, 0 } }) {
            SpeakerLog log;
            ScheduledHost host(log);
            host.keys.emplace(1000, 'x');
            host.untilPresentDue_ms = c.presentDue;
            log.untilIdle_ms = c.speakerIdle;
            for (int i = 0; i < 3; ++i)
                host.Poll(PollKind::Mouse);
            EXPECT_EQ(host.waits, (std::vector<int> { 0, 0, c.wait }))
                << c.presentDue << " " << c.speakerIdle;
        }
        ResetDeviceState();
    }

    TEST_F(LiveHostTest, DelayLastsItsTimeOnAFractionalClock)
    {
        // A key wakes the delay with 3.4 ms left: it sleeps on to the end, never short of it.
        host.clock = 10.4;
        host.keys.emplace(12, 'k');
        host.Delay(5);
        EXPECT_GE(host.clock, 15.4);
        EXPECT_LT(host.clock, 16.4);
        EXPECT_EQ(host.waits, (std::vector<int> { 5, 4 }));

        // The key was taken in during the delay: the program's next poll counts it as news,
        // so three polls pass before the host sleeps.
        ASSERT_FALSE(KeyboardBufferEmpty());
        host.keys.emplace(100, 'l');
        host.waits.clear();
        for (int i = 0; i < 4; ++i)
            host.Poll(PollKind::Keyboard);
        EXPECT_EQ(host.waits, (std::vector<int> { 0, 0, 0, -1 }));
    }

    TEST_F(LiveHostTest, ANegativeOrZeroDelayPumpsOnceAndNeverSleeps)
    {
        for (const int ms : { -5, 0 }) {
            const int pumps = host.pumps;
            host.Delay(ms);
            EXPECT_EQ(host.pumps, pumps + 1);
            EXPECT_TRUE(host.waits.empty());
            EXPECT_EQ(host.clock, 0);
        }
    }

    TEST_F(LiveHostTest, WaitForKeySleepsUntilAKeyIsInTheBuffer)
    {
        host.keys.emplace(25.5, 'q');
        host.WaitForKey();
        EXPECT_EQ(host.clock, 25.5);
        EXPECT_EQ(ReadKey(), 'q');
        // A key already waiting in the buffer: no sleep at all.
        KeyboardKeyArrives(false, 'r', false, 0);
        host.waits.clear();
        host.WaitForKey();
        EXPECT_TRUE(host.waits.empty());
    }

    TEST_F(LiveHostTest, SoundsGoToTheSpeakerWhichRestsAfterEveryPump)
    {
        host.Sound(440);
        host.Sound(0);
        host.NoSound();
        host.Click();
        EXPECT_EQ(
            log.calls, (std::vector<std::string> { "tone 440", "tone 0", "silence", "click" }));

        host.clock = 7.9;
        host.Poll(PollKind::Mouse);
        host.keys.emplace(12, 'z');
        host.WaitForKey();
        EXPECT_EQ(static_cast<int>(log.idles.size()), host.pumps);
        EXPECT_EQ(log.idles.front(), 7u) << "on the host's clock, in whole milliseconds";
        EXPECT_EQ(log.idles.back(), 12u);
    }

    TEST_F(LiveHostTest, OnlyAMousePollMarksAPressRead)
    {
        host.PressArrives();
        host.Poll(PollKind::Keyboard);
        EXPECT_TRUE(host.PressUnseen());
        host.Poll(PollKind::Mouse);
        EXPECT_FALSE(host.PressUnseen());
    }

} // namespace
} // namespace kivrel
