#include "ui/boxes.h"

#include "platform/script/runtime.h"
#include "ui_test_support.h"

#include <algorithm>

namespace kivrel {
namespace {

    using testing::PatternScreen;
    using testing::WholeScreen;

    // A run of a test body under the script runner. Bodies are plain functions: they take their
    // arguments from and leave their results in the variables below.
    struct ScriptRun {
        int exitCode = -1;
        ScriptRunReport report;

        int Beeps() const { return Count(SpeakerEvent::Kind::Sound); }
        int Clicks() const { return Count(SpeakerEvent::Kind::Click); }
        int Count(SpeakerEvent::Kind kind) const
        {
            return static_cast<int>(std::count_if(report.speaker.begin(), report.speaker.end(),
                [kind](const SpeakerEvent& e) { return e.kind == kind; }));
        }
    };

    ScriptRun RunBody(const std::string& script, void (*body)(), bool mouse = true)
    {
        ResetPointerState();
        ResetSaveSlots();
        ScriptRun run;
        run.exitCode = RunScriptText(script, {}, body, !mouse, run.report);
        return run;
    }

    size_t ParseStepCount(const std::string& script)
    {
        Script parsed;
        std::string error;
        EXPECT_TRUE(ParseScript(script, parsed, error)) << error;
        return parsed.steps.size();
    }

    bool finished; // the body got past the operation under test
    std::vector<int> screenBefore; // the screen just before the operation
    std::vector<int> screenAfter; // after it, with the pointer taken off
    bool keyLeft; // a key was left in the buffer
    int driverButtons; // the driver's buttons when the operation returned

    // Graphics, the mouse as the editor sets it up, and the pointer drawn at (x, y).
    void StartWithPointer(int x, int y, int shape)
    {
        finished = false;
        testing::StartGraphics();
        PatternScreen();
        if (MouseReset() == -1) {
            MouseLimit(0, 624, 0, 334);
            MouseMoveTo(x, y);
        }
        AllocatePointerSave();
        pointer.pointerForced = true;
        pointer.pointerX = x;
        pointer.pointerY = y;
        if (shape != 0)
            PointerShow(x, y, shape);
    }

    void Finish()
    {
        driverButtons = MouseDriver().buttons;
        keyLeft = !KeyboardBufferEmpty();
        PointerHide(pointer.pointerX, pointer.pointerY);
        screenAfter = WholeScreen();
        finished = true;
    }

    // --- Text entry -------------------------------------------------------------------------

    std::string entryText;
    std::string entryInitial;
    bool entryWithDefault;
    int entryMaxLen;

    void EntryBody()
    {
        StartWithPointer(0, 0, 0);
        SetFillStyle(SolidFill, 7);
        Bar(100, 80, 300, 120);
        screenBefore = WholeScreen();
        SetTextJustify(LeftText, BottomText);
        MoveTo(110, 100);
        SetColor(1);
        if (entryWithDefault)
            TextEntryDefault(entryText, entryInitial, entryMaxLen);
        else
            TextEntry(entryText, entryMaxLen);
        Finish();
    }

    ScriptRun RunEntry(const std::string& script, int maxLen, bool withDefault = false,
        const std::string& initial = "")
    {
        entryMaxLen = maxLen;
        entryWithDefault = withDefault;
        entryInitial = initial;
        entryText = "unset";
        return RunBody(script, EntryBody, false);
    }

    // The screen left by a plain entry of `typed`, for comparison.
    std::vector<int> ScreenAfterTyping(const std::string& typed)
    {
        RunEntry(typed.empty() ? "key Enter" : "type " + typed + "\nkey Enter", 20);
        EXPECT_EQ(entryText, typed);
        return screenAfter;
    }

    TEST(TextEntry, KeysAndTheScreenTheyLeave)
    {
        const std::vector<int> typedA = ScreenAfterTyping("a");
        const std::vector<int> typed12 = ScreenAfterTyping("12");
        ASSERT_NE(typedA, typed12);

        struct Case {
            const char* script;
            int maxLen;
            std::string text;
            int beeps;
            const std::vector<int>* screen; // nullptr: the screen as before the entry
        } cases[] = {
            { "key Esc", 20, escapeText, 0, nullptr }, // caret gone too
            { "type 123\nkey Enter", 2, "12", 1, &typed12 }, // the 3 beeps
            { "key Backspace\nkey a\nkey Backspace\nkey Enter", 20, "", 0, nullptr },
            { "key a\nkey Left\nkey Enter", 20, "a", 0, &typedA }, // arrow ignored
            { "type a1\nkey Backspace\nkey Esc", 20, escapeText, 0, &typedA },
            // Control characters (Ctrl-Backspace is 127) beep and leave text and screen alone.
            { "key a\nkey Ctrl-Z\nkey Ctrl-Y\nkey Tab\ncode 127\ncode 1\nkey Enter", 20, "a", 5,
                &typedA },
        };
        for (const Case& c : cases) {
            const ScriptRun run = RunEntry(c.script, c.maxLen);
            ASSERT_TRUE(finished) << c.script;
            EXPECT_EQ(entryText, c.text) << c.script;
            EXPECT_EQ(run.Beeps(), c.beeps) << c.script;
            EXPECT_TRUE(screenAfter == (c.screen ? *c.screen : screenBefore)) << c.script;
        }
    }

    TEST(TextEntryDefault, OfferedDefault)
    {
        const std::vector<int> typed1 = ScreenAfterTyping("1");
        const std::vector<int> typed7 = ScreenAfterTyping("7");
        const std::vector<int> typed12 = ScreenAfterTyping("12");
        const std::vector<int> typed5 = ScreenAfterTyping("5");

        struct Case {
            const char* script;
            std::string text;
            const std::vector<int>* screen; // nullptr: the screen as before the entry
        } cases[] = {
            { "key Enter", "12", &typed12 },
            { "key 7\nkey Enter", "7", &typed7 }, // the 12 disappears
            { "key Backspace\nkey Enter", "1", &typed1 },
            { "key Backspace\nkey 3\nkey 4\nkey Enter", "13", nullptr }, // edited, then full
            { "key Esc", escapeText, nullptr },
            { "key Left\nkey Enter", "", nullptr }, // cleared, nothing added
            { "key Left\nkey 5\nkey Enter", "5", &typed5 },
            { "key Ctrl-Z\nkey Enter", "12", &typed12 }, // a control key leaves it offered
        };
        for (const Case& c : cases) {
            const ScriptRun run = RunEntry(c.script, 2, true, "12");
            ASSERT_TRUE(finished) << c.script;
            EXPECT_EQ(entryText, c.text) << c.script;
            if (c.screen) {
                EXPECT_TRUE(screenAfter == *c.screen) << c.script;
            } else if (c.text.size() != 2) {
                EXPECT_TRUE(screenAfter == screenBefore) << c.script;
            }
        }
        // "13" after Backspace: the 4 beeped. A control key beeps too.
        EXPECT_EQ(RunEntry("key Backspace\nkey 3\nkey 4\nkey Enter", 2, true, "12").Beeps(), 1);
        EXPECT_EQ(RunEntry("key Ctrl-Z\nkey Enter", 2, true, "12").Beeps(), 1);
    }

    // --- Confirm box ------------------------------------------------------------------------

    bool confirmAnswer;

    void ConfirmBody()
    {
        StartWithPointer(10, 10, OpenHandPointer);
        PointerHide(10, 10);
        screenBefore = WholeScreen();
        PointerShow(10, 10, OpenHandPointer);
        confirmAnswer = ConfirmBox(90, 94, "Tile not saved!\rConfirm quit?");
        Finish();
    }

    TEST(ConfirmBox, Answers)
    {
        struct Case {
            const char* script;
            bool mouse;
            bool answer;
        } cases[] = {
            { "key n", true, false },
            { "key Y", true, true },
            { "click 5 5", true, false }, // outside both buttons
            { "click 120 150", true, true }, // on Yes (107, 143)-(137, 155)
            { "click 190 150", true, false }, // on No (173, 143)-(203, 155)
            { "key Enter", true, true }, // the pointer starts on Yes
            { "move 150 150\nkey Enter", true, false }, // between the buttons
            { "key Esc\nkey y", true, true }, // Esc is ignored
            { "key Right\nkey Enter", true, false },
            { "key Right\nkey Left\nkey Space", true, true },
            { "key Right\nkey Enter", false, false },
            { "key Enter", false, true },
        };
        for (const Case& c : cases) {
            const ScriptRun run = RunBody(c.script, ConfirmBody, c.mouse);
            ASSERT_TRUE(finished) << c.script;
            EXPECT_EQ(confirmAnswer, c.answer) << c.script;
            EXPECT_TRUE(screenAfter == screenBefore) << c.script;
            EXPECT_FALSE(saveSlots.boxSave.Full());
            EXPECT_EQ(run.Clicks(), std::string(c.script).rfind("click", 0) == 0 ? 1 : 0)
                << c.script;
        }
    }

    TEST(ConfirmBox, TwoLineGeometry)
    {
        const ScriptRun run = RunBody("shot box\nkey n", ConfirmBody);
        ASSERT_EQ(run.report.shots.size(), 1u);
        const std::vector<uint8_t>& shot = run.report.shots[0].pixels;
        auto at = [&](int x, int y) { return static_cast<int>(shot[y * kScreenWidth + x]); };
        EXPECT_EQ(at(90, 94), 8); // box (90, 94)-(220, 164)
        EXPECT_EQ(at(220, 164), 8);
        EXPECT_EQ(at(221, 165), screenBefore[165 * kScreenWidth + 221]);
        EXPECT_EQ(at(107, 143), 8); // Yes (107, 143)-(137, 155)
        EXPECT_EQ(at(137, 155), 15);
        EXPECT_EQ(at(173, 155), 8); // No (173, 143)-(203, 155)
        EXPECT_EQ(at(203, 144), 15);
        // Green text lines of the two-line example, with dark grey shadows.
        int green = 0;
        for (int y = 105; y <= 130; ++y)
            for (int x = 95; x <= 215; ++x)
                green += at(x, y) == 10;
        EXPECT_GT(green, 40);
    }

    // --- Message box ------------------------------------------------------------------------

    void MessageBody()
    {
        StartWithPointer(10, 10, PointingHandPointer);
        PointerHide(10, 10);
        screenBefore = WholeScreen();
        PointerShow(10, 10, PointingHandPointer);
        MessageBox(90, 94, 4, "SET1.TIL deleted");
        Finish();
    }

    TEST(MessageBox, ClosesOnAnyKeyOrPressAnywhere)
    {
        struct Case {
            const char* script;
            int clicks;
        } cases[] = {
            { "move 600 300\npress\nrelease", 1 }, // far from OK
            { "key a", 0 }, { "key Down", 0 }, // an extended key is read whole
        };
        for (const Case& c : cases) {
            const ScriptRun run = RunBody(c.script, MessageBody);
            ASSERT_TRUE(finished) << c.script;
            EXPECT_EQ(driverButtons, 0) << c.script; // released before returning
            EXPECT_FALSE(keyLeft) << c.script;
            EXPECT_EQ(run.Clicks(), c.clicks) << c.script;
            EXPECT_TRUE(screenAfter == screenBefore) << c.script;
        }
    }

    // --- Prompts ----------------------------------------------------------------------------

    int promptValue;
    int nextKey;
    bool promptAny;

    void PromptBody()
    {
        StartWithPointer(300, 200, PointingHandPointer);
        promptValue = promptAny ? PromptAny() : PromptKey();
        nextKey = KeyboardBufferEmpty() ? -1 : ReadKey();
        Finish();
    }

    TEST(Prompt, KeyValuesAndPresses)
    {
        struct Case {
            bool any;
            const char* script;
            int value;
            int nextKey;
            int clicks;
        } cases[] = {
            { false, "key Left", 203, -1, 0 },
            { false, "key Right", 205, -1, 0 },
            { false, "key a", 65, -1, 0 },
            { false, "key 7", '7', -1, 0 },
            { false, "click 320 210", 0, -1, 1 },
            { false, "click 320 210 right", 0, -1, 1 },
            { true, "key x", 1, 'x', 0 }, // the key stays waiting
            { true, "click 100 100", 0, -1, 1 },
        };
        for (const Case& c : cases) {
            promptAny = c.any;
            const ScriptRun run = RunBody(c.script, PromptBody);
            ASSERT_TRUE(finished) << c.script;
            EXPECT_EQ(promptValue, c.value) << c.script;
            EXPECT_EQ(nextKey, c.nextKey) << c.script;
            EXPECT_EQ(run.Clicks(), c.clicks) << c.script;
            EXPECT_EQ(driverButtons, 0) << c.script;
        }
    }

    void PromptWithoutMouseBody()
    {
        StartWithPointer(300, 200, PointingHandPointer);
        pointer.lastButtons = 1; // a stale reading must not count as a press
        promptValue = PromptKey();
        Finish();
    }

    TEST(Prompt, WithoutMouseOnlyKeysEndIt)
    {
        RunBody("key b", PromptWithoutMouseBody, false);
        ASSERT_TRUE(finished);
        EXPECT_EQ(promptValue, 'B');
    }

    int waitShape;

    void WaitInputBody()
    {
        StartWithPointer(300, 200, waitShape);
        KeyboardPushPlain('q'); // typed before: dropped, not taken as the answer
        WaitInput(waitShape);
        Finish();
    }

    TEST(WaitInput, SwallowsAFreshKeyOrPressWhole)
    {
        struct Case {
            int shape;
            const char* script;
            int clicks;
        } cases[] = {
            { 0, "key Down", 0 },
            { 2, "key Down", 0 },
            { 2, "move 50 60\nclick 400 300", 1 },
            { 0, "click 400 300", 1 },
        };
        for (const Case& c : cases) {
            waitShape = c.shape;
            const ScriptRun run = RunBody(c.script, WaitInputBody);
            ASSERT_TRUE(finished) << c.script;
            EXPECT_EQ(run.report.stepsDelivered, ParseStepCount(c.script)) << c.script;
            EXPECT_FALSE(keyLeft) << c.script;
            EXPECT_EQ(run.Clicks(), c.clicks) << c.script;
            EXPECT_EQ(pointer.pointerX,
                std::string(c.script).find("400") != std::string::npos ? 400 : 300);
        }
    }

} // namespace
} // namespace kivrel
