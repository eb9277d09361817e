#include "ui/box.h"

#include "platform/colours.h"
#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "ui/boxes.h"
#include "ui/panels.h"

#include <optional>

namespace kivrel {

namespace {

    // The arrows as PromptKey answers them.
    constexpr int kLeftValue = kScanLeft + 128;
    constexpr int kRightValue = kScanRight + 128;
    // How far above and below its baseline an entry's text field reaches.
    constexpr int kEntryReach = 10;

    void DrawText(const BoxText& line)
    {
        if (line.spreadWidth > 0) {
            SetColor(line.colour);
            DrawJustified(line.x, line.y, line.spreadWidth, line.text);
            return;
        }
        SetTextJustify(line.centred ? CenterText : LeftText, BottomText);
        if (line.shadow >= 0) {
            ShadowText(line.x, line.y, line.colour, line.shadow, line.text);
        } else {
            SetColor(line.colour);
            OutTextXY(line.x, line.y, line.text);
        }
        SetTextJustify(LeftText, BottomText);
    }

    void DrawBoxButton(const BoxButton& button)
    {
        const HitRegion& r = button.drawn;
        switch (button.look) {
        case BoxButton::Look::Ok:
            OkButton((r.x1 + r.x2) / 2, r.y1);
            return;
        case BoxButton::Look::OkBevel:
            DrawBevel(r.x1, r.y1, r.x2, r.y2, LightGrey, DarkGrey, White);
            SetTextJustify(CenterText, BottomText);
            SetColor(Black);
            OutTextXY((r.x1 + r.x2) / 2, r.y1 + 11, "OK");
            SetTextJustify(LeftText, BottomText);
            return;
        case BoxButton::Look::Cancel:
            CancelButton(r.x1, r.y1);
            return;
        case BoxButton::Look::LetteredBevel:
        case BoxButton::Look::Lettered:
            if (button.look == BoxButton::Look::LetteredBevel)
                DrawBevel(r.x1, r.y1, r.x2, r.y2, LightGrey, DarkGrey, White);
            else
                DrawButton(r.x1, r.y1, r.x2, r.y2);
            SetTextJustify(CenterText, BottomText);
            SetColor(Red);
            OutTextXY(button.labelX, r.y1 + 11, button.initial);
            SetColor(Blue);
            OutTextXY(button.labelX, r.y1 + 11, button.rest);
            SetTextJustify(LeftText, BottomText);
            return;
        }
    }

    void PlacePointer(int x, int y)
    {
        pointer.pointerX = x;
        pointer.pointerY = y;
        MouseMoveTo(x, y);
    }

    // The number (1-based) of the button whose area holds the pointer, 0 for none.
    int ButtonAtPointer(const Box& box)
    {
        for (size_t i = 0; i < box.buttons.size(); ++i) {
            const HitRegion area = box.buttons[i].Area();
            if (HitTest(pointer.pointerX, pointer.pointerY, 1, &area) == 1)
                return int(i) + 1;
        }
        return 0;
    }

    int AnswerAtPointer(const Box& box)
    {
        const int button = ButtonAtPointer(box);
        return button > 0 ? box.buttons[size_t(button - 1)].answer : 0;
    }

    // Where an arrow key sends the pointer, as a button number; 0 leaves it.
    int ArrowTarget(const Box& box, int key)
    {
        const int count = int(box.buttons.size());
        if (count == 0)
            return 0;
        if (box.arrows == Box::Arrows::Ends)
            return key == kLeftValue ? 1 : count;
        const int button = ButtonAtPointer(box);
        if (key == kLeftValue)
            return button >= 2 ? button - 1 : 0;
        return button < count ? button + 1 : 0;
    }

    BoxAnswer RunEntry(const Box& box)
    {
        const BoxEntry& entry = box.entry;
        SetColor(entry.colour);
        MoveTo(entry.x, entry.y);
        BoxAnswer result;
        if (entry.offered)
            TextEntryDefault(result.text, entry.initial, entry.maxLength);
        else
            TextEntry(result.text, entry.maxLength);
        result.by = result.text == escapeText ? BoxAnswer::By::Escape : BoxAnswer::By::Entry;
        return result;
    }

    BoxAnswer WaitForButtons(const Box& box)
    {
        std::optional<ForcedPointer> forced;
        if (box.forcePointer)
            forced.emplace();
        PlacePointer(box.pointerX, box.pointerY);
        for (;;) {
            PointerShow(pointer.pointerX, pointer.pointerY, PointingHandPointer);
            if (box.hasEntry && box.entry.onFirstKey) {
                // The key stays waiting: it is the entry's first.
                const bool key = PromptAny() == 1;
                PointerHide(pointer.pointerX, pointer.pointerY);
                if (key)
                    return RunEntry(box);
            } else {
                const bool wheel = box.wheelDown != 0 || box.wheelUp != 0;
                int notches = 0;
                const int key = wheel ? PromptKeyOrWheel(notches) : PromptKey();
                PointerHide(pointer.pointerX, pointer.pointerY);
                if (notches != 0) {
                    const int answer = notches > 0 ? box.wheelDown : box.wheelUp;
                    if (answer == 0)
                        continue;
                    return { BoxAnswer::By::Wheel, answer, {} };
                }
                if (key == kKeyEsc && box.escAnswer != Box::kIgnored)
                    return { BoxAnswer::By::Escape, box.escAnswer, {} };
                if (key == kKeyEnter || key == kKeySpace)
                    return { BoxAnswer::By::Key, AnswerAtPointer(box), {} };
                if (key == kLeftValue || key == kRightValue) {
                    if (const int target = ArrowTarget(box, key)) {
                        const BoxButton& button = box.buttons[size_t(target - 1)];
                        PlacePointer(button.homeX, button.homeY);
                    }
                    continue;
                }
                if (key != 0) {
                    for (const BoxButton& button : box.buttons)
                        if (button.keys.find(char(key)) != std::string::npos)
                            return { BoxAnswer::By::Key, button.answer, {} };
                    continue;
                }
            }
            // A press: the button under the pointer, else whatever the box makes of the place.
            BoxAnswer result { BoxAnswer::By::Press, AnswerAtPointer(box), {} };
            if (ButtonAtPointer(box) == 0 && box.outsidePress)
                result.answer = box.outsidePress(pointer.pointerX, pointer.pointerY);
            return result;
        }
    }

    bool NewPress()
    {
        return pointer.mouseButtons != pointer.lastButtons && pointer.mouseButtons > 0;
    }

    // Picks are read as they come: a left press and a key in the same pass both count, the key
    // last, so that Esc, or a number taken, overrides a pick by outsidePress (not a button).
    BoxAnswer WaitForPicks(const Box& box)
    {
        const BoxEntry& entry = box.entry;
        int number = 0;
        int digits = 0; // digits typed, zeros too
        int digitX = entry.x;
        for (;;) {
            TrackPointer(PointingHandPointer);
            std::optional<BoxAnswer> result;
            bool onButton = false;
            if (pointer.mouseButtons == 1 && pointer.lastButtons == 0) {
                if (const int button = ButtonAtPointer(box)) {
                    onButton = true;
                    result = BoxAnswer { BoxAnswer::By::Press,
                        box.buttons[size_t(button - 1)].answer, {} };
                } else if (box.outsidePress) {
                    if (const int answer = box.outsidePress(pointer.pointerX, pointer.pointerY))
                        result = BoxAnswer { BoxAnswer::By::Press, answer, {} };
                }
            }
            if (KeyPressed()) {
                // Keys are read whole: an extended key's scan code is neither a digit nor Esc.
                const uint8_t key = ReadKey();
                if (key == 0) {
                    ReadKey();
                } else if (key == kKeyEsc) {
                    result = BoxAnswer { BoxAnswer::By::Escape, box.escAnswer, {} };
                } else if (key == kKeyBackspace && digits > 0) {
                    digitX -= 8;
                    --digits;
                    number /= 10;
                    // The whole cell goes, and its underscore comes back.
                    const PointerHidden hidden(PointingHandPointer);
                    SetFillStyle(SolidFill, box.fill);
                    Bar(digitX, entry.y - 8, digitX + 7, entry.y);
                    SetColor(entry.promptColour);
                    OutTextXY(digitX, entry.y, "_");
                } else if (key >= '0' && key <= '9' && digits < entry.maxLength) {
                    number = number * 10 + (key - '0');
                    ++digits;
                    const PointerHidden hidden(PointingHandPointer);
                    SetColor(entry.colour);
                    OutTextXY(digitX, entry.y, std::string(1, char(key)));
                    digitX += 8;
                } else if (key == kKeyEnter && number >= 1 && number <= entry.maxValue
                    && !onButton) {
                    result = BoxAnswer { BoxAnswer::By::Entry, number, {} };
                } else if (IsStrayControlKey(key)) {
                    Beep();
                }
            }
            pointer.lastButtons = pointer.mouseButtons;
            if (result)
                return *result;
        }
    }

    BoxAnswer WaitAfterRelease(const Box& box)
    {
        PlacePointer(box.pointerX, box.pointerY);
        PointerShow(pointer.pointerX, pointer.pointerY, PointingHandPointer);
        // A button still held from the press that led here must not close the box at once.
        WaitRelease();
        bool keyWaiting = false;
        for (;;) {
            TrackPointer(PointingHandPointer);
            if (NewPress())
                Click();
            keyWaiting = KeyPressed();
            if (keyWaiting || pointer.mouseButtons > 0)
                break;
        }
        // The whole key, so that no scan code of an extended key is left to be read as a plain one.
        if (keyWaiting)
            ReadWholeKey();
        return { keyWaiting ? BoxAnswer::By::Key : BoxAnswer::By::Press, 0, {} };
    }

} // namespace

BoxButton OkButtonAt(int cx, int y, int answer, bool bevel)
{
    BoxButton button;
    button.look = bevel ? BoxButton::Look::OkBevel : BoxButton::Look::Ok;
    button.drawn = MakeHitRegion(cx - 11, cx + 11, y, y + 12);
    button.answer = answer;
    button.homeX = cx;
    button.homeY = y + 6;
    return button;
}

BoxButton CancelButtonAt(int x, int y, int answer)
{
    BoxButton button;
    button.look = BoxButton::Look::Cancel;
    button.drawn = MakeHitRegion(x, x + 55, y, y + 12);
    button.answer = answer;
    button.homeX = x + 27;
    button.homeY = y + 6;
    return button;
}

BoxButton LetteredButtonAt(int x1, int x2, int y, int labelX, const std::string& initial,
    const std::string& rest, int answer, bool bevel)
{
    BoxButton button;
    button.look = bevel ? BoxButton::Look::LetteredBevel : BoxButton::Look::Lettered;
    button.drawn = MakeHitRegion(x1, x2, y, y + 12);
    button.answer = answer;
    button.homeX = labelX;
    button.homeY = y + 5;
    button.labelX = labelX;
    button.initial = initial;
    button.rest = rest;
    return button;
}

BoxEntry EntryAt(int x, int y, int colour, int maxLength)
{
    BoxEntry entry;
    entry.x = x;
    entry.y = y;
    entry.colour = colour;
    entry.maxLength = maxLength;
    return entry;
}

void ShowBox(const Box& box)
{
    SetColor(box.frameColour);
    if (box.inBoxSlot)
        OpenBox(box.x1, box.y1, box.x2, box.y2, box.fill);
    else
        OpenPanel(box.x1, box.y1, box.x2, box.y2, box.fill);
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, BottomText);
    for (const BoxText& line : box.texts)
        DrawText(line);
    for (const BoxButton& button : box.buttons)
        DrawBoxButton(button);
}

void DrawBoxButtons(const Box& box)
{
    SetTextStyle(DefaultFont, HorizDir, 1);
    for (const BoxButton& button : box.buttons)
        DrawBoxButton(button);
}

BoxAnswer WaitInBox(const Box& box)
{
    std::optional<TextEntryShown> typing;
    if (box.hasEntry) {
        const BoxEntry& entry = box.entry;
        typing.emplace(
            entry.x, entry.y - kEntryReach, entry.x + 8 * entry.maxLength, entry.y + kEntryReach);
    }
    switch (box.waits) {
    case Box::Waits::AnyKey:
        ReadWholeKey();
        return {};
    case Box::Waits::AnyInput:
        PlacePointer(box.pointerX, box.pointerY);
        PointerShow(pointer.pointerX, pointer.pointerY, PointingHandPointer);
        WaitInput(PointingHandPointer);
        return {};
    case Box::Waits::AnyInputAfterRelease:
        return WaitAfterRelease(box);
    case Box::Waits::Picks:
        return WaitForPicks(box);
    case Box::Waits::Buttons:
        break;
    }
    if (box.hasEntry && !box.entry.onFirstKey)
        return RunEntry(box);
    return WaitForButtons(box);
}

void TakeBoxAway(const Box& box)
{
    if (box.inBoxSlot)
        CloseBox(box.x1, box.y1, box.x2, box.y2);
    else
        ClosePanel(box.x1, box.y1, box.x2, box.y2);
}

BoxAnswer RunBox(const Box& box)
{
    ShowBox(box);
    // Picks follow the pointer from where it stands, drawn.
    if (box.waits == Box::Waits::Picks)
        PointerShow(pointer.pointerX, pointer.pointerY, PointingHandPointer);
    BoxAnswer answer = WaitInBox(box);
    switch (box.waits) {
    case Box::Waits::AnyInputAfterRelease: {
        {
            const PointerHidden hidden(PointingHandPointer);
            TakeBoxAway(box);
        }
        if (answer.by == BoxAnswer::By::Key)
            WaitRelease();
        else
            WaitClosingPress();
        return answer;
    }
    case Box::Waits::AnyInput:
        PointerHide(pointer.pointerX, pointer.pointerY);
        TakeBoxAway(box);
        return answer;
    case Box::Waits::AnyKey:
        TakeBoxAway(box);
        return answer;
    case Box::Waits::Picks: {
        {
            const PointerHidden hidden(PointingHandPointer);
            TakeBoxAway(box);
        }
        WaitRelease();
        return answer;
    }
    case Box::Waits::Buttons:
        break;
    }
    TakeBoxAway(box);
    if (answer.by == BoxAnswer::By::Press)
        WaitClosingPress();
    return answer;
}

} // namespace kivrel
