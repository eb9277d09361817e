// The main loop: colours, tools, quitting, clearing, beeps and pointer shapes, driven by scripts.
#include "shell/kivrel_run.h"

#include "platform/devices.h"
#include "platform/dos.h"
#include "shell/startup.h"

namespace kivrel::testing {
namespace {

    // The colour a Space plots at the cursor (0, 0), which the steps leave there.
    int PlottedColour(const std::string& steps)
    {
        const KivrelRun run = RunKivrel(steps + "key Space\nshot s\n");
        return run.Pixel("s", 2, 21);
    }

    struct ColourCase {
        const char* name;
        std::string steps;
        int colour;
    };

    TEST(ColourChoice, KeysPaletteAndRightButton)
    {
        const ColourCase cases[] = {
            { "5 twice, then swap", "key 5\nkey 5\npress right\nrelease\n", 5 },
            { "5 then 3, then swap", "key 5\nkey 3\npress right\nrelease\n", 5 },
            { "held right button swaps once",
                "key 5\nkey 3\npress right\nmove 600 330\nmove 610 330\nrelease\n", 5 },
            { "swap twice", "key 5\nkey 3\npress right\nrelease\npress right\nrelease\n", 3 },
            { "lower-case a", "key a\n", 10 },
            { "upper-case A", "key A\n", 10 },
            { "f", "key f\n", 15 },
            { "swap at start gives the other colour 15", "press right\nrelease\n", 15 },
            { "palette bottom row", "click 300 248\nmove 600 330\n", 15 },
            { "palette top row", "key 4\nclick 300 25\nmove 600 330\n", 0 },
            { "palette keeps the old colour as the other",
                "key 4\nclick 300 100\npress right\nrelease\n", 4 },
        };
        for (const auto& c : cases)
            EXPECT_EQ(PlottedColour(c.steps), c.colour) << c.name;
    }

    int CountColour(const KivrelRun& run, int x1, int y1, int x2, int y2, int colour)
    {
        int count = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                count += run.Pixel("s", x, y) == colour ? 1 : 0;
        return count;
    }

    TEST(ColourChoice, DisplayShowsTheColourInItself)
    {
        const KivrelRun run = RunKivrel("key b\nshot s\n");
        EXPECT_GT(CountColour(run, 275, 257, 331, 264, 11), 20);
        EXPECT_EQ(CountColour(run, 275, 257, 331, 264, 7), 0);
    }

    TEST(ToolButtons, SelectionShowsPressed)
    {
        const KivrelRun run = RunKivrel(
            "click 40 260\nmove 600 330\nshot two\nclick 15 260\nmove 600 330\nshot one\n");
        EXPECT_EQ(run.Pixel("two", 35, 250), 8) << "button 2 pressed";
        EXPECT_EQ(run.Pixel("two", 58, 260), 15);
        EXPECT_EQ(run.Pixel("two", 10, 250), 15) << "button 1 raised";
        EXPECT_EQ(run.Pixel("two", 33, 260), 8);
        EXPECT_EQ(run.Pixel("one", 10, 250), 8) << "button 1 pressed again";
        EXPECT_EQ(run.Pixel("one", 35, 250), 15);
        // The one-pixel gap right of button 1 still belongs to it.
        const KivrelRun gap = RunKivrel("click 40 260\nclick 34 260\nmove 600 330\nshot s\n");
        EXPECT_EQ(gap.Pixel("s", 10, 250), 8);
    }

    TEST(ToolButtons, FreehandOnlyWithToolOne)
    {
        const KivrelRun run
            = RunKivrel("key 4\nclick 40 260\nclick 108 103\nmove 600 330\nshot s\n");
        EXPECT_EQ(run.Pixel("s", 2 + 11, 21 + 16), 7) << "tool 2 paints nothing yet";
    }

    // The confirm box under the word Quit: one line (356,12)-(486,72), two lines to y 82.
    constexpr int kBoxX = 420;

    TEST(Quit, QAnsweredNoKeepsRunning)
    {
        const KivrelRun run = RunKivrel("key 4\nkey Space\nshot drawn\nkey q\nshot box\nkey "
                                        "n\nshot after\nkey 5\nshot later\n");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.Shot("later").pixels.size(), static_cast<size_t>(kPageBytes))
            << "the loop went on";
        EXPECT_EQ(run.Pixel("box", kBoxX, 40), 7) << "box shown";
        EXPECT_EQ(run.Pixel("after", kBoxX, 40), run.Pixel("drawn", kBoxX, 40))
            << "screen restored";
        EXPECT_EQ(run.Pixel("after", 2, 21), 4) << "tile untouched";
    }

    TEST(Quit, EveryWayAsksAndYesEnds)
    {
        for (const char* way : { "key Q", "key q", "key F10", "key Alt-Q", "click 380 5" }) {
            const KivrelRun run = RunKivrel(std::string(way) + "\nshot box\nkey y\nshot never\n");
            EXPECT_EQ(run.exitCode, 0) << way;
            EXPECT_EQ(run.Pixel("box", kBoxX, 40), 7) << way;
            EXPECT_EQ(run.report.shots.size(), 1U) << way << ": nothing runs after Yes";
        }
    }

    TEST(Quit, UnsavedTileGetsTheTwoLineQuestion)
    {
        const KivrelRun clean = RunKivrel("key q\nshot s\nkey n\n");
        const KivrelRun dirty = RunKivrel("key Space\nkey q\nshot s\nkey n\n");
        EXPECT_EQ(clean.Pixel("s", kBoxX, 78), 0) << "one-line box ends at y 72";
        EXPECT_EQ(dirty.Pixel("s", kBoxX, 78), 7) << "two-line box reaches y 82";
    }

    TEST(Quit, PgDnIsNotQ)
    {
        const KivrelRun run = RunKivrel("key PgDn\nshot s\n");
        EXPECT_EQ(run.Pixel("s", kBoxX, 40), 0) << "no question asked";
        EXPECT_EQ(run.Beeps(), 0);
    }

    TEST(ClearTile, AsksAndClears)
    {
        const KivrelRun run = RunKivrel("key 4\nkey Center\nkey Space\nkey x\nshot box\nkey "
                                        "n\nshot kept\nkey x\nkey y\nshot cleared\n");
        EXPECT_EQ(run.Pixel("box", 300, 165), 7)
            << "two-line box (240,100)-(370,170) for an unsaved tile";
        EXPECT_EQ(run.Pixel("kept", 2 + 20, 21 + 20), 4);
        EXPECT_EQ(run.Pixel("cleared", 2 + 20, 21 + 20), 7);
        EXPECT_EQ(run.Pixel("cleared", CellX(20), CellY(20)), 7);
    }

    TEST(Keys, MeaninglessKeysBeep)
    {
        EXPECT_EQ(RunKivrel("key Tab\nkey Enter\nkey Esc\nkey J\nkey Ins\n").Beeps(), 5);
        EXPECT_EQ(RunKivrel("key 5\nkey Up\nkey #\nkey M\nkey Alt-M\n").Beeps(), 0);
    }

    TEST(Title, KeyOrClickOnlyDismisses)
    {
        KivrelRun run;
        run.exitCode = RunScriptText("key Down\nshot s\n", {}, KivrelMain, false, run.report);
        EXPECT_EQ(run.Pixel("s", 53, 21), 14) << "the cursor box is still at (0,0)";
        EXPECT_EQ(run.Beeps(), 0);

        KivrelRun clicked;
        clicked.exitCode
            = RunScriptText("click 300 300\nshot s\n", {}, KivrelMain, false, clicked.report);
        EXPECT_EQ(clicked.Pixel("s", 0, 5), 1) << "main screen shown";
        bool clickSounded = false;
        for (const auto& event : clicked.report.speaker)
            clickSounded = clickSounded || event.kind == SpeakerEvent::Kind::Click;
        EXPECT_TRUE(clickSounded);
    }

    // Closing the window ends the title like a key would, then asks to quit on the main screen.
    TEST(Title, CloseRequestAsksTheQuitQuestionAfterTheTitle)
    {
        KivrelRun run;
        run.exitCode
            = RunScriptText("close\nshot box\nkey n\nshot main\nclose\nkey y\nshot never\n", {},
                KivrelMain, false, run.report);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.Pixel("box", 0, 5), 1) << "main screen shown";
        EXPECT_EQ(run.Pixel("box", kBoxX, 40), 7) << "quit question asked";
        EXPECT_EQ(run.Pixel("main", kBoxX, 40), 0) << "No keeps the editor running";
        EXPECT_EQ(run.report.shots.size(), 2U) << "a close on the main screen asks too";
    }

    // Pointer pictures tell shape 1 (open hand: transparent corner, dark pixel at +3),
    // 2 (pointing hand: dark at +0 and +1) and 3 (arrow: dark at +0, transparent at +1).
    int ShapeAt(const KivrelRun& run, const std::string& shot, int x, int y)
    {
        const bool dark0 = run.Pixel(shot, x, y) == 8;
        const bool dark1 = run.Pixel(shot, x + 1, y) == 8;
        const bool dark3 = run.Pixel(shot, x + 3, y) == 8;
        if (dark0 && dark1)
            return 2;
        if (dark0)
            return 3;
        return dark3 ? 1 : 0;
    }

    TEST(Pointer, ShapeFollowsTheRegion)
    {
        const KivrelRun run = RunKivrel(
            "move 500 330\nshot nothing\nmove 320 100\nshot palette\nmove 100 100\nshot canvas\n");
        EXPECT_EQ(ShapeAt(run, "nothing", 500, 330), 1);
        EXPECT_EQ(ShapeAt(run, "palette", 320, 100), 2);
        EXPECT_EQ(ShapeAt(run, "canvas", 98, 98), 3) << "snapped to the cell's second pixel";
    }

    TEST(NoMouse, KeyboardDrawsAndQuitsWithForcedPointer)
    {
        const KivrelRun run
            = RunKivrel("key 4\nkey Right\nkey Space\nshot s\nkey q\nshot box\nkey y\n", true);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.Pixel("s", 2 + 1, 21), 4);
        EXPECT_EQ(run.Pixel("s", 291, 130), 0) << "no pointer on the main screen";
        // In the two-line question box the pointer marks Yes: (356 + 17 + 15, 12 + 49 + 5).
        EXPECT_EQ(ShapeAt(run, "box", 388, 66), 2);
    }

    TEST(ExitProcedure, PutsTheStartDirectoryBack)
    {
        const std::string start = GetDir();
        SetStartDirectory(start);
        ASSERT_EQ(ChDir("/"), kDosOk);
        ExitProcedure();
        EXPECT_EQ(GetDir(), start);
    }

} // namespace
} // namespace kivrel::testing
