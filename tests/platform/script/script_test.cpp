// The script runner: the script format and how its steps reach a running program.
#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/script/runtime.h"
#include "platform/script/script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace kivrel {
namespace {

    TEST(ScriptKeysTest, EveryKeyNameGivesItsCodes)
    {
        struct Case {
            const char* name;
            bool extended;
            int code;
        };
        const Case cases[] = {
            { "a", false, 'a' },
            { "Z", false, 'Z' },
            { "#", false, '#' },
            { "|", false, '|' },
            { "5", false, '5' },
            { "Enter", false, 13 },
            { "Esc", false, 27 },
            { "Backspace", false, 8 },
            { "Tab", false, 9 },
            { "Space", false, 32 },
            { "Up", true, 72 },
            { "Down", true, 80 },
            { "Left", true, 75 },
            { "Right", true, 77 },
            { "Home", true, 71 },
            { "End", true, 79 },
            { "PgUp", true, 73 },
            { "PgDn", true, 81 },
            { "Ins", true, 82 },
            { "Del", true, 83 },
            { "Center", true, 76 },
            { "F1", true, 59 },
            { "F2", true, 60 },
            { "F9", true, 67 },
            { "F10", true, 68 },
            { "Ctrl-Left", true, 115 },
            { "Ctrl-Right", true, 116 },
            { "Ctrl-End", true, 117 },
            { "Ctrl-PgDn", true, 118 },
            { "Ctrl-Home", true, 119 },
            { "Ctrl-PgUp", true, 132 },
            { "Ctrl-A", false, 1 },
            { "Ctrl-M", false, 13 },
            { "Ctrl-Z", false, 26 },
            { "Alt-Q", true, 16 },
            { "Alt-W", true, 17 },
            { "Alt-E", true, 18 },
            { "Alt-R", true, 19 },
            { "Alt-T", true, 20 },
            { "Alt-Y", true, 21 },
            { "Alt-U", true, 22 },
            { "Alt-I", true, 23 },
            { "Alt-O", true, 24 },
            { "Alt-P", true, 25 },
            { "Alt-A", true, 30 },
            { "Alt-S", true, 31 },
            { "Alt-D", true, 32 },
            { "Alt-F", true, 33 },
            { "Alt-G", true, 34 },
            { "Alt-H", true, 35 },
            { "Alt-J", true, 36 },
            { "Alt-K", true, 37 },
            { "Alt-L", true, 38 },
            { "Alt-Z", true, 44 },
            { "Alt-X", true, 45 },
            { "Alt-C", true, 46 },
            { "Alt-V", true, 47 },
            { "Alt-B", true, 48 },
            { "Alt-N", true, 49 },
            { "Alt-M", true, 50 },
        };
        for (const Case& c : cases) {
            ScriptKey key;
            ASSERT_TRUE(LookUpKeyName(c.name, key)) << c.name;
            EXPECT_EQ(key, (ScriptKey { c.extended, static_cast<uint8_t>(c.code) })) << c.name;
        }
        for (const char* bad :
            { "F0", "F11", "Alt-1", "Ctrl-", "Shift-A", "Enterr", "\x7f", "\xe9" }) {
            ScriptKey key;
            EXPECT_FALSE(LookUpKeyName(bad, key)) << bad;
        }
    }

    TEST(ScriptParseTest, StepsCommentsAndExpansions)
    {
        Script script;
        std::string error;
        ASSERT_TRUE(ParseScript("# a comment\r\n"
                                "\n"
                                "   \t\n"
                                "key Alt-S\r\n"
                                "code 200\n"
                                "ext 71\n"
                                "type a b\n"
                                "  # indented comment\n"
                                "click 10 -3 right\n"
                                "press\n"
                                "release\n"
                                "wait 250\n"
                                "shot out/first shot.png  \n"
                                "wheel -2\n"
                                "drop /home/ann/my tiles/A.TIL \n",
            script, error))
            << error;
        const std::vector<ScriptStep>& s = script.steps;
        ASSERT_EQ(s.size(), 15u);
        EXPECT_EQ(s[0].key, (ScriptKey { true, 31 }));
        EXPECT_EQ(s[0].line, 4);
        EXPECT_EQ(s[1].key, (ScriptKey { false, 200 }));
        EXPECT_EQ(s[2].key, (ScriptKey { true, 71 }));
        // type: every character after the first blank, blanks included
        EXPECT_EQ(s[3].key, (ScriptKey { false, 'a' }));
        EXPECT_EQ(s[4].key, (ScriptKey { false, ' ' }));
        EXPECT_EQ(s[5].key, (ScriptKey { false, 'b' }));
        EXPECT_EQ(s[5].line, 7);
        // click: move, press, release on one line
        EXPECT_EQ(s[6].kind, StepKind::Move);
        EXPECT_EQ(s[6].x, 10);
        EXPECT_EQ(s[6].y, -3);
        EXPECT_EQ(s[7].kind, StepKind::Press);
        EXPECT_EQ(s[7].buttons, 2);
        EXPECT_EQ(s[8].kind, StepKind::Release);
        EXPECT_EQ(s[8].line, 9);
        EXPECT_EQ(s[9].kind, StepKind::Press);
        EXPECT_EQ(s[9].buttons, 1);
        EXPECT_EQ(s[10].kind, StepKind::Release);
        EXPECT_EQ(s[11].kind, StepKind::Wait);
        EXPECT_EQ(s[11].ms, 250);
        EXPECT_EQ(s[12].kind, StepKind::Shot);
        EXPECT_EQ(s[12].file, "out/first shot.png");
        EXPECT_EQ(s[13].kind, StepKind::Wheel);
        EXPECT_EQ(s[13].notches, -2);
        EXPECT_EQ(s[14].kind, StepKind::Drop);
        EXPECT_EQ(s[14].file, "/home/ann/my tiles/A.TIL");
    }

    TEST(ScriptParseTest, LinesOfOtherWhiteSpaceAreBlank)
    {
        Script script;
        std::string error;
        ASSERT_TRUE(ParseScript("\v\n \f \r\nkey a\n", script, error)) << error;
        ASSERT_EQ(script.steps.size(), 1u);
        EXPECT_EQ(script.steps[0].line, 3);
    }

    TEST(ScriptParseTest, MalformedLinesAreNamed)
    {
        const std::pair<std::string, const char*> cases[] = {
            { "key a\n\njump 3\n", "line 3: unknown step 'jump'" },
            { "key\n", "line 1: 'key' needs exactly one key" },
            { "key a b\n", "line 1: 'key' needs exactly one key" },
            { "key Foo\n", "line 1: unknown key 'Foo'" },
            { "code 0\n", "line 1: 'code' needs one number from 1 to 255" },
            { std::string("type a\0b\n", 9), "line 1: a NUL byte" },
            { std::string("shot a.png\0/b.png\n", 17), "line 1: a NUL byte" },
            { "code 256\n", "line 1: 'code' needs one number from 1 to 255" },
            { "ext 0x10\n", "line 1: 'ext' needs one number from 0 to 255" },
            { "type\n", "line 1: 'type' needs text" },
            { "type \n", "line 1: 'type' needs text" },
            { "move 1\n", "line 1: 'move' needs X and Y" },
            { "move 1 2 3\n", "line 1: 'move' needs X and Y" },
            { "move 1 y\n", "line 1: 'move' needs X and Y" },
            { "click 1 2 middle\n", "line 1: unknown button 'middle'" },
            { "click 1 2 left 4\n", "line 1: 'click' needs X and Y and optionally a button" },
            { "press up\n", "line 1: unknown button 'up'" },
            { "release now\n", "line 1: 'release' takes nothing" },
            { "wait\n", "line 1: 'wait' needs milliseconds from 0 to 86400000" },
            { "wait -1\n", "line 1: 'wait' needs milliseconds from 0 to 86400000" },
            { "shot\n", "line 1: 'shot' needs a file name" },
            { "drop\n", "line 1: 'drop' needs a file name" },
            { "wheel\n", "line 1: 'wheel' needs a number of notches from -100 to 100, not 0" },
            { "wheel 0\n", "line 1: 'wheel' needs a number of notches from -100 to 100, not 0" },
            { "wheel 101\n", "line 1: 'wheel' needs a number of notches from -100 to 100, not 0" },
            { "wheel 1 2\n", "line 1: 'wheel' needs a number of notches from -100 to 100, not 0" },
            { "Key a\n", "line 1: unknown step 'Key'" },
        };
        for (const auto& [text, message] : cases) {
            Script script;
            script.steps.resize(1);
            std::string error;
            EXPECT_FALSE(ParseScript(text, script, error)) << text;
            EXPECT_EQ(error, message);
            EXPECT_EQ(script.steps.size(), 1u) << "a refused script leaves the old steps";
        }
    }

    // --- Running --------------------------------------------------------------------------

    std::vector<std::string> seen;

    // One key as text: "a", "27", or "0,59" for an extended key (read whole).
    std::string ReadKeyText()
    {
        const uint8_t code = ReadKey();
        if (code == 0)
            return "0," + std::to_string(ReadKey());
        return code >= 33 && code < 127 ? std::string(1, char(code)) : std::to_string(code);
    }

    // A main loop: reads the mouse (when there is one) and the keyboard on each pass; after each
    // key it empties the keyboard buffer, as commands do before they wait for input of their own.
    void RunMainLoop(bool mousePresent)
    {
        int lastButtons = 0;
        while (true) {
            int buttons = 0, x = 0, y = 0;
            if (mousePresent)
                MouseFn3GetState(buttons, x, y);
            if (buttons != lastButtons)
                seen.push_back("buttons " + std::to_string(buttons) + " at " + std::to_string(x)
                    + "," + std::to_string(y));
            lastButtons = buttons;
            if (KeyPressed()) {
                seen.push_back("key " + ReadKeyText());
                // The command waits for the buttons to come up, as some do before they
                // empty the keyboard buffer.
                for (int i = 0; i < 3 && mousePresent; ++i)
                    MouseFn3GetState(buttons, x, y);
                while (KeyPressed())
                    seen.push_back("drained " + ReadKeyText());
            }
        }
    }

    void MainLoopBody() { RunMainLoop(MouseFn0Reset() == -1); }

    class ScriptRunTest : public ::testing::Test {
    protected:
        void SetUp() override { seen.clear(); }
        void TearDown() override
        {
            ResetDeviceState();
            ResetGraphicsState();
        }
    };

    TEST_F(ScriptRunTest, KeysNeverLandInALoopThatOnlyDrains)
    {
        for (bool noMouse : { false, true }) {
            SCOPED_TRACE(noMouse ? "no mouse" : "mouse");
            seen.clear();
            EXPECT_EQ(
                RunScriptText("key a\nkey F1\ntype xy\nkey Esc\n", {}, MainLoopBody, noMouse), 0);
            EXPECT_EQ(seen,
                (std::vector<std::string> { "key a", "key 0,59", "key x", "key y", "key 27" }));
        }
    }

    TEST_F(ScriptRunTest, AKeyWaitsUnreadAndHoldsBackTheNext)
    {
        const int exitCode = RunScriptText(
            "key a\nkey b\n", {},
            [] {
                for (int i = 0; i < 50; ++i)
                    KeyPressed();
                // Fifty looks later only the first key is there.
                seen.push_back("key " + ReadKeyText());
                seen.push_back(KeyPressed() ? "more" : "empty");
                while (!KeyPressed()) { }
                seen.push_back("key " + ReadKeyText());
            },
            false);
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(seen, (std::vector<std::string> { "key a", "empty", "key b" }));
    }

    TEST_F(ScriptRunTest, EveryPressIsSeenHeldBeforeItsRelease)
    {
        EXPECT_EQ(RunScriptText("move 10 20\npress\nrelease\nclick 700 -5 right\nclick 3 4 both\n",
                      {}, MainLoopBody, false),
            0);
        EXPECT_EQ(seen,
            (std::vector<std::string> { "buttons 1 at 10,20", "buttons 0 at 10,20",
                "buttons 2 at 639,0", "buttons 0 at 639,0", "buttons 3 at 3,4",
                "buttons 0 at 3,4" }));

        // Given while the program looks only at the keyboard, the press waits for a mouse read.
        seen.clear();
        EXPECT_EQ(RunScriptText(
                      "press\nrelease\n", {},
                      [] {
                          const bool mousePresent = MouseFn0Reset() == -1;
                          for (int i = 0; i < 20; ++i)
                              KeyPressed();
                          RunMainLoop(mousePresent);
                      },
                      false),
            0);
        EXPECT_EQ(
            seen, (std::vector<std::string> { "buttons 1 at 320,175", "buttons 0 at 320,175" }));
    }

    TEST_F(ScriptRunTest, ALoopThatReadsOnlyTheMouseIsNotLeftWaiting)
    {
        // The key the script gives while the program waits for a release is not what the loop
        // wants; the script goes on all the same and the key is there afterwards.
        EXPECT_EQ(RunScriptText(
                      "press\nkey Esc\nrelease\n", {},
                      [] {
                          MouseFn0Reset();
                          int buttons = 0, x = 0, y = 0;
                          do
                              MouseFn3GetState(buttons, x, y);
                          while (buttons == 0);
                          seen.push_back("pressed");
                          do
                              MouseFn3GetState(buttons, x, y);
                          while (buttons != 0);
                          seen.push_back("released");
                          seen.push_back("key " + ReadKeyText());
                      },
                      false),
            0);
        EXPECT_EQ(seen, (std::vector<std::string> { "pressed", "released", "key 27" }));
    }

    TEST_F(ScriptRunTest, MouseStepsReachAProgramBlockedOnAKey)
    {
        EXPECT_EQ(RunScriptText(
                      "move 30 40\npress\nkey x\n", {},
                      [] {
                          MouseFn0Reset();
                          seen.push_back("key " + ReadKeyText());
                          int buttons = 0, x = 0, y = 0;
                          MouseFn3GetState(buttons, x, y);
                          seen.push_back("buttons " + std::to_string(buttons) + " at "
                              + std::to_string(x) + "," + std::to_string(y));
                          ReadKey();
                          seen.push_back("not reached");
                      },
                      false),
            0);
        EXPECT_EQ(seen, (std::vector<std::string> { "key x", "buttons 1 at 30,40" }));
    }

    void ExitProcedure() { seen.push_back("exit procedure"); }

    TEST_F(ScriptRunTest, UsedUpScriptEndsTheProgramThroughItsExitProcedure)
    {
        auto body = [] {
            SetExitProc(ExitProcedure);
            MainLoopBody();
        };
        EXPECT_EQ(RunScriptText("key q\n", {}, body, false), 0);
        EXPECT_EQ(seen, (std::vector<std::string> { "key q", "exit procedure" }));

        seen.clear();
        EXPECT_EQ(RunScriptText(
                      "", {},
                      [] {
                          SetExitProc(ExitProcedure);
                          ReadKey();
                          seen.push_back("not reached");
                      },
                      true),
            0);
        EXPECT_EQ(seen, std::vector<std::string> { "exit procedure" });

        // A program that never reads its key still ends.
        seen.clear();
        EXPECT_EQ(RunScriptText(
                      "key a\nkey b\n", {},
                      [] {
                          SetExitProc(ExitProcedure);
                          while (true)
                              KeyPressed();
                      },
                      false),
            0);
        EXPECT_EQ(seen, std::vector<std::string> { "exit procedure" });
    }

    TEST_F(ScriptRunTest, WaitAndDelayAdvanceTheVirtualClockOnly)
    {
        static uint64_t before, after;
        ScriptRunReport report;
        const auto start = std::chrono::steady_clock::now();
        const int exitCode = RunScriptText(
            "wait 60000\nkey a\n", {},
            [] {
                before = CurrentHost().Now_ms();
                Sound(440);
                Delay(250);
                NoSound();
                while (!KeyPressed()) { }
                after = CurrentHost().Now_ms();
                SpeakerClick();
                ReadKey();
                ReadKey();
            },
            false, report);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(after - before, 60250u);
        EXPECT_LT(elapsed, std::chrono::seconds(5));
        ASSERT_EQ(report.speaker.size(), 3u);
        EXPECT_EQ(report.speaker[0].kind, SpeakerEvent::Kind::Sound);
        EXPECT_EQ(report.speaker[0].hertz, 440);
        EXPECT_EQ(report.speaker[1].kind, SpeakerEvent::Kind::NoSound);
        EXPECT_EQ(report.speaker[1].at_ms - report.speaker[0].at_ms, 250u);
        EXPECT_EQ(report.speaker[2].kind, SpeakerEvent::Kind::Click);
    }

    // Draws a red square at the top left for each "r" it reads, moving right each time.
    void DrawingBody()
    {
        int driver = EGA, mode = EGAHi;
        InitGraph(driver, mode, "");
        SetFillStyle(SolidFill, 4);
        int squares = 0;
        while (true) {
            int buttons = 0, x = 0, y = 0;
            MouseFn3GetState(buttons, x, y);
            if (KeyPressed() && ReadKey() == 'r') {
                Bar(squares * 10, 0, squares * 10 + 9, 9);
                ++squares;
            }
        }
    }

    TEST_F(ScriptRunTest, ShotShowsTheScreenAfterThePrecedingKeyWasHandled)
    {
        std::vector<ScriptShot> shots;
        ASSERT_EQ(
            RunScriptText("shot before.png\nkey r\nshot one.png\nkey r\nkey r\nshot three.png\n",
                {}, DrawingBody, false, &shots),
            0);
        ASSERT_EQ(shots.size(), 3u);
        EXPECT_EQ(shots[0].name, "before.png");
        EXPECT_EQ(shots[2].name, "three.png");
        auto pixel
            = [&](size_t shot, int x, int y) { return shots[shot].pixels[y * kScreenWidth + x]; };
        const int squaresDrawn[] = { 0, 1, 3 };
        for (size_t shot = 0; shot < 3; ++shot) {
            ASSERT_EQ(shots[shot].pixels.size(), size_t(kPageBytes));
            for (int square = 0; square < 3; ++square) {
                const int expected = square < squaresDrawn[shot] ? 4 : 0;
                EXPECT_EQ(pixel(shot, square * 10 + 5, 5), expected)
                    << "shot " << shot << " square " << square;
            }
        }
    }

    TEST_F(ScriptRunTest, NoMouseLeavesTheDriverAbsentAndTheArgumentsReachTheProgram)
    {
        static int reset;
        static int count;
        static std::string first;
        EXPECT_EQ(RunScriptText(
                      "", { "SET1", "--scale=2" },
                      [] {
                          reset = MouseFn0Reset();
                          count = ParamCount();
                          first = ParamStr(1);
                      },
                      true),
            0);
        EXPECT_EQ(reset, 0);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(first, "SET1");

        EXPECT_EQ(RunScriptText(
                      "", {}, [] { reset = MouseFn0Reset(); }, false),
            0);
        EXPECT_EQ(reset, -1);
    }

    TEST_F(ScriptRunTest, MalformedScriptDoesNotRunTheBody)
    {
        ScriptRunReport report;
        ::testing::internal::CaptureStderr();
        const int exitCode = RunScriptText(
            "key a\nwait soon\n", {}, [] { seen.push_back("ran"); }, false, report);
        const std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(exitCode, 2);
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(report.error, "line 2: 'wait' needs milliseconds from 0 to 86400000");
        EXPECT_NE(message.find("line 2:"), std::string::npos) << message;
    }

} // namespace
} // namespace kivrel
