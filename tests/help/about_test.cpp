// The about box: its texts in their places, and any key or click closing it.
#include "help/about.h"

#include "help_test_support.h"

namespace kivrel {
namespace {

    using testing::CommandRun;
    using testing::HelpCommandTest;
    using AboutTest = HelpCommandTest;

    TEST_F(AboutTest, AnyKeyOrClickOnlyClosesIt)
    {
        struct Case {
            const char* script;
            bool mouse;
            int clicks;
        } cases[] = {
            { "key x", true, 0 }, { "key Esc", true, 0 },
            { "key F1", true, 0 }, // an extended key is taken whole
            { "key Q", false, 0 }, { "click 247 186", true, 1 }, // on OK
            { "click 600 20", true, 1 }, // far from the box
        };
        for (const Case& c : cases) {
            const CommandRun run = Run(c.script, AboutCommand, c.mouse);
            EXPECT_TRUE(run.finished) << c.script;
            EXPECT_FALSE(run.keyLeft) << c.script;
            EXPECT_TRUE(run.screenAfter == run.screenBefore) << c.script;
            EXPECT_EQ(run.Clicks(), c.clicks) << c.script;
            EXPECT_FALSE(saveSlots.panelSave.Full());
        }
    }

    TEST_F(AboutTest, TextsInTheirPlaces)
    {
        const CommandRun run = Run("shot box\nkey Enter", AboutCommand);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.Pixel("box", 100, 42), 8);
        EXPECT_EQ(run.Pixel("box", 394, 200), 8);
        EXPECT_EQ(run.Pixel("box", 395, 201), run.screenBefore[201 * kScreenWidth + 395]);

        // The paragraph in magenta: the first three lines reach the right end of the 264
        // pixels from x 115, the last does not.
        for (const int bottom : { 65, 75, 85 }) {
            EXPECT_GT(run.Count("box", 5, 370, bottom - 7, 378, bottom), 0) << bottom;
            EXPECT_EQ(run.Count("box", 5, 380, bottom - 7, 390, bottom), 0) << bottom;
        }
        EXPECT_EQ(run.Count("box", 5, 115, 88, 378, 95), run.Count("box", 5, 100, 87, 394, 100));
        EXPECT_EQ(run.Count("box", 5, 370, 88, 378, 95), 0);
        EXPECT_GT(run.Count("box", 6, 120, 108, 207, 115), 30); // "Written by:"

        // Three blue lines centred on x 247.
        for (const int bottom : { 135, 145, 155 }) {
            int left = 394, right = 100;
            for (int y = bottom - 7; y <= bottom; ++y)
                for (int x = 100; x <= 394; ++x)
                    if (run.Pixel("box", x, y) == 1) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            ASSERT_LT(left, right) << bottom;
            EXPECT_GE(left, 108) << bottom << ": within the box";
            EXPECT_LE(right, 386) << bottom << ": within the box";
            EXPECT_NEAR((left + right) / 2.0, 247, 4) << bottom;
        }
        EXPECT_GT(run.Count("box", 2, 111, 168, 390, 175), 50); // the licence line
        EXPECT_EQ(run.Count("box", 2, 380, 168, 394, 175), 0);
    }

    // The box names the licence and what it lets everyone do, and nothing that takes it back.
    TEST(AboutBox, SaysWhatTheLicenceGives)
    {
        std::string text;
        for (const std::string& line : AboutBoxLines())
            text += line + "\n";
        EXPECT_NE(text.find("MIT licence"), std::string::npos) << text;
        for (const char* freedom : { " use", "copy", "change", "share" })
            EXPECT_NE(text.find(freedom), std::string::npos) << freedom << " in\n" << text;
        EXPECT_EQ(text.find("rights reserved"), std::string::npos) << text;
    }

} // namespace
} // namespace kivrel
