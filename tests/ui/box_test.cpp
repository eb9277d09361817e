#include "ui/box.h"

#include "platform/colours.h"
#include "platform/script/runtime.h"
#include "ui/boxes.h"
#include "ui_test_support.h"

#include <algorithm>

namespace kivrel {
namespace {

    using testing::PatternScreen;
    using testing::WholeScreen;

    // The body under test reads the box from `box` and leaves its results below.
    Box box;
    BoxAnswer answer;
    bool finished;
    std::vector<int> screenBefore;
    std::vector<int> screenAfter;
    bool keyLeft;
    int driverButtons;

    void RunBoxBody()
    {
        finished = false;
        testing::StartGraphics();
        PatternScreen();
        if (MouseReset() == -1) {
            MouseLimit(0, 624, 0, 334);
            MouseMoveTo(20, 20);
        }
        AllocatePointerSave();
        pointer.pointerX = 20;
        pointer.pointerY = 20;
        screenBefore = WholeScreen();
        answer = RunBox(box);
        driverButtons = MouseDriver().buttons;
        keyLeft = !KeyboardBufferEmpty();
        PointerHide(pointer.pointerX, pointer.pointerY);
        screenAfter = WholeScreen();
        finished = true;
    }

    struct ScriptOutcome {
        int exitCode = -1;
        ScriptRunReport report;
    };

    ScriptOutcome RunScript(const std::string& script, bool mouse = true)
    {
        ResetPointerState();
        ResetSaveSlots();
        ScriptOutcome run;
        run.exitCode = RunScriptText(script, {}, RunBoxBody, !mouse, run.report);
        return run;
    }

    // A box with Cancel (answer 2) and OK (answer 1, also the O key) 4 pixels above which a
    // press still counts, a line of text, and a press below y 250 answering 7.
    enum : int { kOk = 1, kCancel = 2, kBelow = 7 };
    int PressBelow(int, int y) { return y >= 250 ? kBelow : 0; }

    Box TwoButtonBox()
    {
        Box b;
        b.x1 = 100;
        b.y1 = 100;
        b.x2 = 300;
        b.y2 = 160;
        b.texts = { { .x = 110, .y = 120, .colour = Red, .text = "Go on?" } };
        BoxButton cancel = CancelButtonAt(110, 140, kCancel);
        BoxButton ok = OkButtonAt(270, 140, kOk); // drawn x 259..281, y 140..152
        ok.reach = { .left = 0, .right = 0, .top = -4, .bottom = 0 };
        ok.keys = "O";
        b.buttons = { cancel, ok };
        b.pointerX = ok.homeX;
        b.pointerY = ok.homeY;
        b.escAnswer = kCancel;
        b.outsidePress = PressBelow;
        return b;
    }

    using By = BoxAnswer::By;

    TEST(BoxLoop, ButtonsKeysAndPresses)
    {
        struct Case {
            const char* script;
            By by;
            int answer;
        } cases[] = {
            { "key Enter", By::Key, kOk }, // the pointer starts on OK
            { "key Space", By::Key, kOk }, { "key Esc", By::Escape, kCancel },
            { "key o", By::Key, kOk },
            { "key x\nkey Left\nkey Enter", By::Key, kCancel }, // x does nothing
            { "key Left\nkey Right\nkey Enter", By::Key, kOk },
            { "click 130 146", By::Press, kCancel },
            { "click 270 137", By::Press, kOk }, // above OK's drawing, inside its reach
            { "click 270 135", By::Press, 0 }, // above its reach
            { "click 200 300", By::Press, kBelow }, // the outside hook
            { "click 20 20", By::Press, 0 },
            { "move 200 120\nkey Enter", By::Key, 0 }, // Enter on no button
        };
        for (const Case& c : cases) {
            box = TwoButtonBox();
            const ScriptOutcome run = RunScript(c.script);
            ASSERT_TRUE(finished) << c.script;
            EXPECT_EQ(answer.by, c.by) << c.script;
            EXPECT_EQ(answer.answer, c.answer) << c.script;
            EXPECT_TRUE(screenAfter == screenBefore) << c.script;
            EXPECT_FALSE(saveSlots.panelSave.Full()) << c.script;
            EXPECT_EQ(driverButtons, 0) << c.script;
            EXPECT_FALSE(keyLeft) << c.script;
        }
    }

    TEST(BoxLoop, EscIgnoredAndPointerForcedWithoutMouse)
    {
        box = TwoButtonBox();
        box.escAnswer = Box::kIgnored;
        box.forcePointer = true;
        const ScriptOutcome run = RunScript("key Esc\nkey Left\nshot open\nkey Enter", false);
        ASSERT_TRUE(finished);
        EXPECT_EQ(answer.by, By::Key);
        EXPECT_EQ(answer.answer, kCancel);
        EXPECT_TRUE(screenAfter == screenBefore);
        // Without a mouse the forced pointer stands on Cancel's home while the box is open.
        ASSERT_EQ(run.report.shots.size(), 1u);
        const BoxButton cancel = CancelButtonAt(110, 140, kCancel);
        const auto& pixels = run.report.shots[0].pixels;
        EXPECT_NE(pixels[size_t(cancel.homeY * kScreenWidth + cancel.homeX)], 7);
    }

    TEST(BoxLoop, EntryAtOnceAndOnFirstKey)
    {
        struct Case {
            const char* script;
            bool onFirstKey;
            By by;
            const char* text;
        } cases[] = {
            { "type ab\nkey Enter", false, By::Entry, "ab" },
            { "type abcd\nkey Enter", false, By::Entry, "abc" }, // three at most
            { "key Esc", false, By::Escape, "\x1b" },
            { "key Enter", true, By::Entry, "12" }, // the offered number
            { "type 5\nkey Enter", true, By::Entry, "5" }, // a digit replaces it
            { "key Esc", true, By::Escape, "\x1b" },
            { "click 270 146", true, By::Press, "" }, // a press before any key: OK
        };
        for (const Case& c : cases) {
            box = TwoButtonBox();
            box.hasEntry = true;
            box.entry = EntryAt(200, 130, Blue, 3);
            box.entry.onFirstKey = c.onFirstKey;
            box.entry.offered = c.onFirstKey;
            box.entry.initial = "12";
            RunScript(c.script);
            ASSERT_TRUE(finished) << c.script;
            EXPECT_EQ(answer.by, c.by) << c.script;
            EXPECT_EQ(answer.text, c.text) << c.script;
            if (c.by == By::Press) {
                EXPECT_EQ(answer.answer, kOk) << c.script;
            }
            EXPECT_TRUE(screenAfter == screenBefore) << c.script;
        }
    }

    // A press below y 250 picks; numbers 1..42 are typed over "__" at x 200.
    TEST(BoxLoop, PicksByNumberOrPress)
    {
        struct Case {
            const char* script;
            By by;
            int answer;
            int beeps = 0;
        } cases[] = {
            { "type 42\nkey Enter", By::Entry, 42 },
            // Control characters beep and type nothing.
            { "type 4\nkey Ctrl-Z\nkey Tab\ncode 127\ntype 2\nkey Enter", By::Entry, 42, 3 },
            { "type 5\nkey Backspace\ntype 7\nkey Enter", By::Entry, 7 },
            { "type 123\nkey Enter", By::Entry, 12 }, // two digits at most
            { "type 0\nkey Enter\nkey Backspace\ntype 43\nkey Enter\nkey Esc", By::Escape,
                kCancel },
            { "key Down\nkey Enter\nclick 200 300", By::Press, kBelow }, // nothing typed
            { "click 200 200\nclick 130 146", By::Press, kCancel }, // a press on no place
            { "click 130 146 right\nclick 200 300", By::Press, kBelow }, // left presses only
        };
        for (const Case& c : cases) {
            box = TwoButtonBox();
            box.waits = Box::Waits::Picks;
            box.texts = { { .x = 110, .y = 130, .colour = Magenta, .text = "Pick:       __" } };
            box.hasEntry = true;
            box.entry = EntryAt(110 + 8 * 12, 130, Blue, 2);
            box.entry.maxValue = 42;
            box.entry.promptColour = Magenta;
            const ScriptOutcome run = RunScript(c.script);
            ASSERT_TRUE(finished) << c.script;
            EXPECT_EQ(answer.by, c.by) << c.script;
            EXPECT_EQ(answer.answer, c.answer) << c.script;
            EXPECT_TRUE(screenAfter == screenBefore) << c.script;
            EXPECT_EQ(driverButtons, 0) << c.script;
            EXPECT_EQ(
                std::count_if(run.report.speaker.begin(), run.report.speaker.end(),
                    [](const SpeakerEvent& e) { return e.kind == SpeakerEvent::Kind::Sound; }),
                c.beeps)
                << c.script;
        }
    }

    // Backspace puts the underscore back exactly: the field after "4, Backspace" looks as
    // before anything was typed.
    TEST(BoxLoop, PicksBackspaceRestoresTheField)
    {
        box = TwoButtonBox();
        box.waits = Box::Waits::Picks;
        box.texts = { { .x = 110, .y = 130, .colour = Magenta, .text = "Pick:       __" } };
        box.hasEntry = true;
        box.entry = EntryAt(110 + 8 * 12, 130, Blue, 2);
        box.entry.maxValue = 42;
        box.entry.promptColour = Magenta;
        const ScriptOutcome run
            = RunScript("move 20 20\nshot fresh\ntype 4\nshot typed\nkey Backspace\n"
                        "shot erased\nkey Esc");
        ASSERT_TRUE(finished);
        ASSERT_EQ(run.report.shots.size(), 3u);
        auto field = [&](size_t shot) {
            std::vector<uint8_t> pixels;
            for (int y = 120; y <= 131; ++y)
                for (int x = 200; x <= 215; ++x)
                    pixels.push_back(run.report.shots[shot].pixels[size_t(y * kScreenWidth + x)]);
            return pixels;
        };
        EXPECT_TRUE(field(0) != field(1));
        EXPECT_TRUE(field(0) == field(2));
    }

} // namespace
} // namespace kivrel
