// The help viewer: pages, buttons and keys, the boxes for a missing or damaged file, and pages
// too long for the box.
#include "help/help_file.h"
#include "help/help_viewer.h"

#include "help_test_support.h"

#include <filesystem>

namespace kivrel {
namespace {

    using testing::CommandRun;
    using testing::HelpCommandTest;

    // The example page: a title and one line, so the box ends at y 96 and the buttons stand
    // from y 76 to 88.
    constexpr int kButtonTop = 76;
    constexpr int kNextPointerX = 193; // NEXT's left edge + 18
    constexpr int kPrevPointerX = 440; // PREV's right edge - 19
    const std::string kExampleFile
        = "2\r\n3\r\n!DGetting started\r\nPress F1\r\nfor help\r\n1\r\nSecond page\r\n";

    bool PointerAt(const CommandRun& run, const std::string& shot, int x)
    {
        // The pointing hand's hot spot pixel is dark grey; the button beneath is light grey.
        return run.Pixel(shot, x, kButtonTop + 5) == 8;
    }

    TEST_F(HelpCommandTest, ExamplePageThenNextToTheEnd)
    {
        MakeFile("kivrel.hlp", kExampleFile);
        const CommandRun run = Run("shot one\nkey N\nshot two\nkey N", HelpCommand);
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(run.screenAfter == run.screenBefore);
        EXPECT_FALSE(saveSlots.panelSave.Full());

        // The box (164, 42)-(470, 96).
        EXPECT_EQ(run.Pixel("one", 164, 42), 8);
        EXPECT_EQ(run.Pixel("one", 470, 96), 8);
        EXPECT_EQ(run.Pixel("one", 471, 97), run.screenBefore[97 * kScreenWidth + 471]);
        // The title in red at (174, 58) over a dark grey shadow one pixel down and right.
        const int red = run.Count("one", 4, 174, 51, 174 + 15 * 8, 58);
        EXPECT_GT(red, 40);
        for (int y = 51; y <= 58; ++y) {
            for (int x = 174; x <= 174 + 15 * 8; ++x) {
                if (run.Pixel("one", x, y) == 4) {
                    EXPECT_NE(run.Pixel("one", x + 1, y + 1), 7) << x << "," << y;
                }
            }
        }
        EXPECT_GT(run.Count("one", 8, 175, 52, 175 + 15 * 8, 59), 20);
        // "Press F1 for help", the page's last line, is not spread: 17 characters from x 174.
        EXPECT_GT(run.Count("one", 1, 174, 63, 309, 70), 40);
        EXPECT_EQ(run.Count("one", 1, 310, 63, 465, 70), 0);
        // The three buttons with red initials, and the pointer on NEXT.
        for (const int x1 : { 175, 298, 421 }) {
            EXPECT_EQ(run.Pixel("one", x1, kButtonTop), 8) << x1;
            EXPECT_GT(run.Count("one", 4, x1, kButtonTop, x1 + 37, kButtonTop + 12), 5) << x1;
            EXPECT_GT(run.Count("one", 1, x1, kButtonTop, x1 + 37, kButtonTop + 12), 15) << x1;
        }
        EXPECT_EQ(run.Pixel("one", 212, kButtonTop + 12), 15);
        EXPECT_TRUE(PointerAt(run, "one", kNextPointerX));

        // Page two has no title: its box ends at 42 + 10 + 32.
        EXPECT_EQ(run.Pixel("two", 470, 84), 8);
        EXPECT_EQ(run.Count("two", 4, 174, 51, 300, 58), 0);
    }

    TEST_F(HelpCommandTest, PrevGoesBackWithItsFocus)
    {
        MakeFile("kivrel.hlp",
            "3\r\n2\r\n!Aone\r\nFirst\r\n2\r\n!Atwo\r\nSecond\r\n2\r\n!Athree\r\nThird\r\n");
        for (const bool mouse : { true, false }) {
            SCOPED_TRACE(mouse ? "mouse" : "no mouse");
            const CommandRun run = Run("shot first\nkey N\nkey N\nkey p\nshot back2\nkey P\n"
                                       "shot back1\nkey P\nshot again1\nkey Esc",
                HelpCommand, mouse);
            ASSERT_TRUE(run.finished);
            EXPECT_TRUE(run.screenAfter == run.screenBefore);
            // Page 3 to 2: the pointer starts on PREV; page 2 to 1: on NEXT.
            EXPECT_TRUE(PointerAt(run, "back2", kPrevPointerX));
            EXPECT_FALSE(PointerAt(run, "back2", kNextPointerX));
            EXPECT_TRUE(PointerAt(run, "back1", kNextPointerX));
            EXPECT_TRUE(run.Shot("back1") == run.Shot("first"));
            EXPECT_TRUE(run.Shot("again1") == run.Shot("first")) << "PREV on page 1";
            EXPECT_FALSE(run.Shot("back2") == run.Shot("first"));
        }
    }

    // The wheel turns pages like NEXT and PREV but never past either end: the help stays open
    // on its last page and on its first, and takes no click or beep for a turn.
    TEST_F(HelpCommandTest, TheWheelTurnsPagesWithinTheHelp)
    {
        MakeFile("kivrel.hlp",
            "3\r\n2\r\n!Aone\r\nFirst\r\n2\r\n!Atwo\r\nSecond\r\n2\r\n!Athree\r\nThird\r\n");
        const CommandRun run = Run("shot first\nwheel 1\nshot second\nwheel 1\nshot third\n"
                                   "wheel 3\nshot last\nwheel -1\nshot back2\nwheel -1\n"
                                   "wheel -2\nshot back1\nkey Esc",
            HelpCommand);
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(run.screenAfter == run.screenBefore);
        EXPECT_EQ(run.Clicks(), 0);
        const CommandRun keys = Run("key N\nshot second\nkey N\nshot third\nkey P\nshot back2\n"
                                    "key Esc",
            HelpCommand);
        EXPECT_TRUE(run.Shot("second") == keys.Shot("second"));
        EXPECT_TRUE(run.Shot("third") == keys.Shot("third"));
        EXPECT_TRUE(run.Shot("last") == keys.Shot("third"));
        EXPECT_TRUE(run.Shot("back2") == keys.Shot("back2"));
        EXPECT_TRUE(run.Shot("back1") == run.Shot("first"));
        EXPECT_FALSE(run.Shot("second") == run.Shot("first"));
    }

    TEST_F(HelpCommandTest, KeysAndClicksThatEndTheHelp)
    {
        MakeFile("kivrel.hlp", kExampleFile);
        struct Case {
            const char* script;
            int clicks;
        } cases[] = {
            { "key Esc", 0 }, { "key Q", 0 }, { "key q", 0 },
            { "key n\nkey N", 0 }, // NEXT on the last page
            { "key N\nkey P\nkey q", 0 }, { "click 310 82", 1 }, // on QUIT
            { "click 100 200\nkey Esc", 1 }, // off the buttons: they are drawn again
            { "move 250 82\nkey Enter\nkey Esc", 0 }, // Enter between buttons: the same
            { "key Right\nkey Enter", 0 }, // NEXT to QUIT
            { "key Right\nkey Right\nkey Right\nkey Left\nkey Space", 0 }, // stops at PREV
            { "key Left\nkey Enter\nkey Esc", 0 }, // nothing left of NEXT
        };
        for (const Case& c : cases) {
            const CommandRun run = Run(c.script, HelpCommand);
            EXPECT_TRUE(run.finished) << c.script;
            EXPECT_TRUE(run.screenAfter == run.screenBefore) << c.script;
            EXPECT_FALSE(run.keyLeft) << c.script;
            EXPECT_EQ(run.Clicks(), c.clicks) << c.script;
        }
        // A page's keys reach only the help: with one key too few the help is still open.
        EXPECT_FALSE(Run("key N", HelpCommand).finished);
        EXPECT_FALSE(Run("key Down\nkey Enter\nkey x", HelpCommand).finished);
    }

    // --- The file missing or damaged ------------------------------------------------------------

    std::string lateFile; // written between two help commands

    void HelpTwiceWithTheFileArrivingBetween()
    {
        HelpCommand();
        std::ofstream(lateFile) << kExampleFile;
        HelpCommand();
    }

    // The heading line of the problem box.
    std::vector<uint8_t> Heading(const CommandRun& run, const std::string& shot)
    {
        std::vector<uint8_t> band;
        for (int y = 158; y <= 165; ++y)
            for (int x = 180; x <= 380; ++x)
                band.push_back(uint8_t(run.Pixel(shot, x, y)));
        return band;
    }

    TEST_F(HelpCommandTest, MissingFileBoxWithoutASecondSearch)
    {
        lateFile = (root_ / "kivrel.hlp").string();
        const CommandRun run = Run("shot first\nkey Enter\nshot second\nclick 600 10",
            HelpTwiceWithTheFileArrivingBetween);
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(run.screenAfter == run.screenBefore);
        EXPECT_EQ(help.helpFileName, "");
        for (const char* shot : { "first", "second" }) {
            EXPECT_EQ(run.Pixel(shot, 168, 142), 8) << shot;
            EXPECT_EQ(run.Pixel(shot, 172, 145), 12) << shot; // the inner frame in light red
            EXPECT_GT(run.Count(shot, 4, 180, 158, 400, 165), 50) << shot;
            EXPECT_GT(run.Count(shot, 1, 180, 173, 450, 200), 150) << shot;
        }
        EXPECT_TRUE(Heading(run, "first") == Heading(run, "second"));
    }

    TEST_F(HelpCommandTest, DamagedFileEndsTheHelpWithItsBox)
    {
        const CommandRun missing = Run("shot box\nkey Enter", HelpCommand);
        ResetHelpState();
        SetStartDirectory(DosRoot() + "\\nowhere");

        struct Case {
            const char* file;
            const char* script;
        } cases[] = {
            { "two pages\r\n", "shot box\nkey Enter" },
            { "2\r\n1\r\nOne\r\nbad count\r\n", "key N\nshot box\nkey Enter" },
            { "3\r\n1\r\nOne\r\n1\r\nTwo\r\n", "key N\nkey N\nshot box\nkey Enter" },
        };
        for (const Case& c : cases) {
            MakeFile("kivrel.hlp", c.file);
            const CommandRun run = Run(c.script, HelpCommand);
            ASSERT_TRUE(run.finished) << c.file;
            EXPECT_TRUE(run.screenAfter == run.screenBefore) << c.file;
            EXPECT_EQ(run.Pixel("box", 172, 145), 12) << c.file;
            EXPECT_GT(run.Count("box", 4, 180, 158, 400, 165), 50) << c.file;
            EXPECT_FALSE(Heading(run, "box") == Heading(missing, "box")) << "worded as damaged";
            EXPECT_EQ(help.helpFileName, "kivrel.hlp") << "a damaged file is still found";
        }
    }

    // A file larger than any help file is refused at once with the damaged-file box, before a
    // line of it is read (reading an 8 GiB hole line by line takes minutes); one of exactly the
    // largest size is read as usual.
    TEST_F(HelpCommandTest, AFileTooLargeToBeAHelpFileIsRefused)
    {
        const CommandRun missing = Run("shot box\nkey Enter", HelpCommand);
        ResetHelpState();
        const std::string page = "1\r\n1\r\nOne\r\n";
        struct Case {
            const char* name;
            uintmax_t size;
            bool refused;
        } cases[] = {
            { "8 GiB, mostly a hole", uintmax_t(8) << 30, true },
            { "one byte over the limit", uintmax_t(kHelpFileLimit) + 1, true },
            { "at the limit", uintmax_t(kHelpFileLimit), false },
        };
        for (const Case& c : cases) {
            MakeFile("kivrel.hlp", page);
            std::filesystem::resize_file(root_ / "kivrel.hlp", c.size);
            const CommandRun run = Run("shot box\nkey Enter", HelpCommand);
            ASSERT_TRUE(run.finished) << c.name;
            EXPECT_TRUE(run.screenAfter == run.screenBefore) << c.name;
            const bool problemBox = run.Pixel("box", 172, 145) == 12
                && run.Count("box", 4, 180, 158, 400, 165) > 50
                && !(Heading(run, "box") == Heading(missing, "box"));
            EXPECT_EQ(problemBox, c.refused) << c.name;
            EXPECT_EQ(help.helpFileName, "kivrel.hlp") << c.name << ": the file is still found";
        }
    }

    TEST_F(HelpCommandTest, OverlongPagesStayInTheirBox)
    {
        std::string file = "1\r\n31\r\n!C" + std::string(60, 'T') + "\r\n";
        for (int i = 0; i < 30; ++i)
            file += std::string(99, char('a' + i % 26)) + "\r\n";
        MakeFile("kivrel.hlp", file);
        const CommandRun run = Run("shot long\nkey Esc", HelpCommand);
        ASSERT_TRUE(run.finished);
        // 15 lines and a title: the box is (164, 42)-(470, 236).
        EXPECT_EQ(run.Pixel("long", 470, 236), 8);
        int changedOutside = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                const bool inBox = x >= 164 && x <= 470 && y >= 42 && y <= 236;
                if (!inBox
                    && run.Pixel("long", x, y) != run.screenBefore[size_t(y * kScreenWidth + x)])
                    ++changedOutside;
            }
        EXPECT_EQ(changedOutside, 0);
        // The title (colour "C" - 64 = 3) stops inside the text width, its shadow included.
        EXPECT_GT(run.Count("long", 3, 174, 51, 453, 58), 100);
        EXPECT_EQ(run.Count("long", 3, 455, 47, 465, 60), 0);
        EXPECT_EQ(run.Count("long", 8, 456, 47, 465, 60), 0);
    }

    // --- Layout
    // -------------------------------------------------------------------------------------

    class HelpLayoutTest : public testing::UiTest { };

    TEST_F(HelpLayoutTest, WrapsGreedilyByPixelWidth)
    {
        std::string fortyWords;
        for (int i = 0; i < 40; ++i)
            fortyWords += "word ";
        struct Case {
            std::string text;
            std::vector<std::string> lines;
        } cases[] = {
            { "", {} },
            { "   ", {} },
            { "one line ", { "one line" } },
            // 7 words and 6 blanks are 272 pixels; an eighth word would make 312.
            { fortyWords,
                { "word word word word word word word", "word word word word word word word",
                    "word word word word word word word", "word word word word word word word",
                    "word word word word word word word", "word word word word word" } },
            // Blanks inside a line are kept, those at a break go.
            { std::string(34, 'a') + "  b  c ", { std::string(34, 'a'), "b  c" } },
            // A word wider than the text width is broken at the width.
            { std::string(80, 'x') + " end",
                { std::string(35, 'x'), std::string(35, 'x'), std::string(10, 'x') + " end" } },
        };
        for (const Case& c : cases)
            EXPECT_EQ(WrapHelpText(c.text, kHelpTextWidth), c.lines) << c.text;

        std::string many;
        for (int i = 0; i < 40; ++i)
            many += std::string(30, 'm') + " ";
        EXPECT_EQ(WrapHelpText(many, kHelpTextWidth).size(), size_t(kHelpMaxLines));
    }

    TEST_F(HelpLayoutTest, BoxHeightFollowsTheLines)
    {
        std::string fortyWords;
        for (int i = 0; i < 40; ++i)
            fortyWords += "word ";
        const Box page = HelpPageBox(164, 42, kHelpTextWidth, fortyWords, "", 0);
        EXPECT_EQ(page.y2 - 42, 92);
        EXPECT_EQ(page.x2, 470);
        ShowBox(page);
        // The first five lines are spread to the full width, the last is not.
        auto blueIn = [](int x1, int x2, int bottom) {
            int count = 0;
            for (int y = bottom - 7; y <= bottom; ++y)
                for (int x = x1; x <= x2; ++x)
                    count += GetPixel(x, y) == 1;
            return count;
        };
        EXPECT_GT(blueIn(440, 460, 58), 0);
        EXPECT_GT(blueIn(440, 460, 98), 0);
        EXPECT_GT(blueIn(174, 365, 108), 0);
        EXPECT_EQ(blueIn(366, 460, 108), 0);
        TakeBoxAway(page);

        EXPECT_EQ(HelpPageBox(164, 42, kHelpTextWidth, "", "Empty page", 4).y2 - 42, 44);
    }

} // namespace
} // namespace kivrel
