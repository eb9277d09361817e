// When the window shows the page and when its host sleeps, on a clock of the test's own.
#include "platform/present/pacing.h"

#include "platform/graphics/graphics_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace kivrel {
namespace {

    using testing::Box;

    class PacingTest : public testing::GraphicsTest {
    protected:
        // One pump of the window host: the page's changes are collected and, when due, shown.
        // Answers whether it brought anything a person could see.
        bool Pump(uint64_t now_ms)
        {
            tracker.Collect();
            if (tracker.UntilDue_ms(now_ms) != 0)
                return false;
            changes.clear();
            return tracker.Take(now_ms, changes);
        }

        PageTracker tracker;
        std::vector<DirtyRect> changes;
    };

    // A colour-vision view changes no pixel of the page, yet every pixel looks different: the
    // whole page waits to be shown again, as after a new palette.
    TEST_F(PacingTest, NewColoursShowTheWholePageAgain)
    {
        PutPixel(10, 10, 4);
        ASSERT_TRUE(Pump(0));
        ASSERT_EQ(tracker.UntilDue_ms(100), -1);
        uint64_t now = 100;
        for (const auto change :
            { +[] { SetColourVision(ColourVision::Tritanopia); }, +[] { SetPalette(4, 36); } }) {
            change();
            tracker.Collect();
            EXPECT_EQ(tracker.UntilDue_ms(now), 0);
            changes.clear();
            tracker.Take(now, changes);
            ASSERT_EQ(changes.size(), 1u);
            EXPECT_EQ(changes[0].x2 - changes[0].x1 + 1, kScreenWidth);
            EXPECT_EQ(changes[0].y2 - changes[0].y1 + 1, kScreenHeight);
            now += 100;
            EXPECT_EQ(tracker.UntilDue_ms(now), -1);
        }
        SetColourVision(ColourVision::Normal);
    }

    TEST_F(PacingTest, RedrawingWhatIsThereIsNothingNew)
    {
        PutPixel(10, 10, 4);
        ASSERT_TRUE(Pump(0)) << "the first present shows the whole page";
        EXPECT_EQ(tracker.UntilDue_ms(100), -1) << "then nothing waits";

        // A pixel written with its own colour marks nothing.
        PutPixel(10, 10, 4);
        EXPECT_TRUE(TakeVisualDirty().Empty());

        // A block put back as it was (a pointer hidden and shown) marks its area, but leaves
        // no pixel that differs from what the window shows: nothing waits, nothing is new.
        std::vector<uint8_t> block(ImageSize(0, 0, 15, 15));
        GetImage(0, 0, 15, 15, block.data());
        SetFillStyle(SolidFill, 12);
        Bar(0, 0, 15, 15);
        PutImage(0, 0, block.data(), CopyPut);
        EXPECT_FALSE(Pump(100));
        EXPECT_EQ(tracker.UntilDue_ms(100), -1);

        // A pump host counts those pumps as quiet and sleeps after three of them.
        PumpPacer pacer;
        bool slept = false;
        for (int i = 0; i < 3; ++i) {
            PutPixel(10, 10, 4);
            slept = pacer.AfterPump(Pump(200 + uint64_t(i)));
        }
        EXPECT_TRUE(slept);
    }

    TEST_F(PacingTest, AChangedPixelIsShownAtTheNextDuePresent)
    {
        ASSERT_TRUE(Pump(1000));
        PutPixel(300, 200, 9);
        EXPECT_FALSE(Pump(1003)) << "presents are at least 8 ms apart";
        EXPECT_EQ(tracker.UntilDue_ms(1003), 5) << "the host sleeps no longer than that";
        ASSERT_TRUE(Pump(1008));
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(Box(changes[0].x1, changes[0].y1, changes[0].x2, changes[0].y2),
            Box(300, 200, 300, 200));
        EXPECT_EQ(tracker.UntilDue_ms(1008), -1);

        // A change undone before it was shown shows nothing.
        PutPixel(5, 5, 1);
        PutPixel(5, 5, 0);
        EXPECT_FALSE(Pump(1020));

        // After ShowAllAgain (a new window size) the whole page goes out at once.
        tracker.ShowAllAgain();
        EXPECT_EQ(tracker.UntilDue_ms(1030), 0);
        ASSERT_TRUE(Pump(1030));
        EXPECT_EQ(Box(changes[0].x1, changes[0].y1, changes[0].x2, changes[0].y2),
            Box(0, 0, kScreenWidth - 1, kScreenHeight - 1));
    }

    TEST(PumpPacer, SleepsAfterThreeQuietPumpsAndAgainAfterEachFurtherOne)
    {
        PumpPacer pacer;
        const bool news[] = { true, false, false, false, false, true, false, false, false };
        const bool sleeps[] = { false, false, false, true, true, false, false, false, true };
        for (size_t i = 0; i < std::size(news); ++i)
            EXPECT_EQ(pacer.AfterPump(news[i]), sleeps[i]) << "pump " << i;
    }

    // A key that came while the program waited (a beep's Delay) is news for the next poll even
    // when the pumps after it were quiet, and only for that one.
    TEST(PumpPacer, NewsBetweenPollsKeepsTheNextPollAwake)
    {
        PumpPacer pacer;
        for (int i = 0; i < 3; ++i)
            pacer.AfterPump(false);
        pacer.NewsBetweenPolls();
        EXPECT_FALSE(pacer.AfterPump(false)) << "slept with the key unread";
        EXPECT_FALSE(pacer.AfterPump(false));
        EXPECT_FALSE(pacer.AfterPump(false));
        EXPECT_TRUE(pacer.AfterPump(false)) << "three quiet polls after it";
        pacer.NewsBetweenPolls();
        EXPECT_FALSE(pacer.AfterPump(true)) << "news in the poll's own pump as well";
        EXPECT_FALSE(pacer.AfterPump(false)) << "the news between polls counted once";
        EXPECT_FALSE(pacer.AfterPump(false));
        EXPECT_TRUE(pacer.AfterPump(false));
    }

    TEST(IdleWait, TheEarliestDeadlineOrUntilTheNextEvent)
    {
        struct Case {
            int present, sound, wait;
        };
        const Case cases[] = {
            { -1, -1, -1 },
            { 5, -1, 5 },
            { -1, 40, 40 },
            { 8, 3, 3 },
            { 0, 90, 0 },
        };
        for (const Case& c : cases)
            EXPECT_EQ(IdleWait_ms(c.present, c.sound), c.wait) << c.present << " " << c.sound;
    }

} // namespace
} // namespace kivrel
