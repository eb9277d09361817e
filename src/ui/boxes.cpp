#include "ui/boxes.h"

#include "platform/devices.h"
#include "platform/graphics.h"
#include "ui/panels.h"
#include "ui/pointer.h"

#include <algorithm>
#include <vector>

namespace kivrel {

const std::string escapeText(1, '\x1b');

namespace {

    constexpr uint8_t kEsc = 27;
    constexpr uint8_t kEnter = 13;
    constexpr uint8_t kBackspace = 8;
    constexpr int kLeftValue = 75 + 128;
    constexpr int kRightValue = 77 + 128;

    // Reads the rest of an extended key so that none of it is left for the caller.
    void DropKey()
    {
        if (ReadKey() == 0)
            ReadKey();
    }

    // The caret is a line under the character cell at the graphics cursor.
    void DrawCaret(int colour, int textColour)
    {
        SetColor(colour);
        Line(GetX(), GetY(), GetX() + 7, GetY());
        SetColor(textColour);
    }

    void FillBackground(int x1, int y1, int x2, int y2, int background)
    {
        SetFillStyle(SolidFill, background);
        Bar(x1, y1, x2, y2);
    }

    // The line editor behind both entries. With `offered`, `initial` is shown first and taken
    // back as soon as a key other than Enter or Backspace comes.
    void RunEntry(std::string& text, const std::string& initial, int maxLen, bool offered)
    {
        const int startX = GetX();
        const int startY = GetY();
        const int background = GetPixel(startX, startY);
        const int textColour = GetColor();
        text.clear();
        bool fresh = false;
        if (offered && !initial.empty()) {
            OutText(initial);
            text = initial;
            fresh = true;
        }

        for (;;) {
            DrawCaret(textColour, textColour);
            const uint8_t key = ReadKey();
            if (fresh && key != kEnter && key != kBackspace) {
                text.clear();
                DrawCaret(background, textColour);
                FillBackground(startX, startY - 8, startX + TextWidth(initial), startY, background);
                MoveTo(startX, startY);
                fresh = false;
            }
            if (key == kEsc) {
                DrawCaret(background, textColour);
                text = escapeText;
                return;
            }
            if (key == kEnter)
                break;
            if (key == kBackspace) {
                fresh = false;
                if (text.empty())
                    continue;
                const int cx = GetX();
                const int cy = GetY();
                const std::string removed(1, text.back());
                const int w = TextWidth(removed);
                text.pop_back();
                // The cell height, whatever is left of the text.
                const int h = TextHeight(text.empty() ? removed : text);
                if (offered)
                    FillBackground(cx - w, cy - 8, cx + 7, cy + 2, background);
                else
                    FillBackground(cx - w, cy - h, cx + 7, cy + 4, background);
                MoveTo(cx - w, cy);
                continue;
            }
            if (key == 0) {
                ReadKey();
                continue;
            }
            if (static_cast<int>(text.size()) < maxLen) {
                text.push_back(static_cast<char>(key));
                DrawCaret(background, textColour);
                OutText(std::string(1, static_cast<char>(key)));
            } else {
                Beep();
            }
        }
        DrawCaret(background, textColour);
    }

    bool NewPress()
    {
        return pointer.mouseButtons != pointer.lastButtons && pointer.mouseButtons > 0;
    }

    // Steps 1 and 2 of PromptKey and PromptAny: follow the mouse until a key waits (true) or a
    // new press comes (false).
    bool AwaitKeyOrPress()
    {
        MouseRead(pointer.mouseButtons, pointer.mouseX, pointer.mouseY);
        for (;;) {
            pointer.lastButtons = pointer.mouseButtons;
            TrackPointer(PointingHandPointer);
            if (KeyPressed())
                return true;
            if (NewPress())
                return false;
        }
    }

    void SetPointerPlace(int x, int y)
    {
        pointer.pointerX = x;
        pointer.pointerY = y;
        MouseMoveTo(x, y);
    }

} // namespace

void Beep()
{
    Sound(440);
    Delay(250);
    NoSound();
}

void Click() { SpeakerClick(); }

void TextEntry(std::string& text, int maxLen) { RunEntry(text, std::string(), maxLen, false); }

void TextEntryDefault(std::string& text, const std::string& initial, int maxLen)
{
    RunEntry(text, initial, maxLen, true);
}

int YesNoButtons(int xLeft, int xRight, int y)
{
    const HitRegion regions[2] = { MakeHitRegion(xLeft, xLeft + 30, y, y + 12),
        MakeHitRegion(xRight - 30, xRight, y, y + 12) };

    SetTextJustify(CenterText, BottomText);
    DrawBevel(xLeft, y, xLeft + 30, y + 12, 7, 8, 15);
    SetColor(4);
    OutTextXY(xLeft + 15, y + 11, "Y  ");
    SetColor(1);
    OutTextXY(xLeft + 15, y + 11, " ES");
    DrawBevel(xRight - 30, y, xRight, y + 12, 7, 8, 15);
    SetColor(4);
    OutTextXY(xRight - 14, y + 11, "N ");
    SetColor(1);
    OutTextXY(xRight - 14, y + 11, " O");
    SetTextJustify(LeftText, BottomText);

    SetPointerPlace(xLeft + 15, y + 5);
    for (;;) {
        PointerShow(pointer.pointerX, pointer.pointerY, PointingHandPointer);
        const int k = PromptKey();
        PointerHide(pointer.pointerX, pointer.pointerY);
        switch (k) {
        case 0:
            WaitClosingPress();
            return HitTest(pointer.pointerX, pointer.pointerY, 2, regions);
        case kLeftValue:
            SetPointerPlace(xLeft + 15, y + 5);
            break;
        case kRightValue:
            SetPointerPlace(xRight - 12, y + 5);
            break;
        case ' ':
        case kEnter:
            return HitTest(pointer.pointerX, pointer.pointerY, 2, regions);
        case 'Y':
            return 1;
        case 'N':
            return 2;
        default:
            break;
        }
    }
}

bool ConfirmBox(int x, int y, const std::string& text)
{
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\r')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    const int k = static_cast<int>(lines.size());

    const PointerHidden hidden(PointingHandPointer);
    SetColor(8);
    OpenBox(x, y, x + 130, y + 10 * k + 50, 7);
    SetTextJustify(CenterText, BottomText);
    for (int j = 1; j <= k; ++j)
        ShadowText(x + 65, y + 13 + 11 * j, 10, 8, lines[j - 1]);
    const int answer = YesNoButtons(x + 17, x + 113, y + 29 + 10 * k);
    CloseBox(x, y, x + 130, y + 10 * k + 50);
    return answer == 1;
}

void MessageBox(int x, int y, int colour, const std::string& text)
{
    PointerHide(pointer.pointerX, pointer.pointerY);
    const int x2 = x + TextWidth(text) + 20;
    const int y2 = y + 55;
    const int cx = (x + x2) / 2;
    SetColor(8);
    OpenBox(x, y, x2, y2, 7);
    SetTextJustify(CenterText, BottomText);
    ShadowText(cx, y + 24, colour, 8, text);
    pointer.pointerX = cx;
    pointer.pointerY = y + 40;
    DrawBevel(cx - 11, y + 34, cx + 11, y + 46, 7, 8, 15);
    SetColor(0);
    OutTextXY(cx, y + 45, "OK");
    SetTextJustify(LeftText, BottomText);
    MouseMoveTo(pointer.pointerX, pointer.pointerY);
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
        DropKey();

    {
        const PointerHidden hidden(PointingHandPointer);
        CloseBox(x, y, x2, y2);
    }
    if (keyWaiting)
        WaitRelease();
    else
        WaitClosingPress();
}

int PromptKey()
{
    if (AwaitKeyOrPress()) {
        const uint8_t code = ReadKey();
        if (code == 0)
            return (ReadKey() + 128) % 256;
        if (code >= 'a' && code <= 'z')
            return code - 'a' + 'A';
        return code;
    }
    WaitRelease();
    Click();
    return 0;
}

int PromptAny()
{
    if (AwaitKeyOrPress())
        return 1;
    WaitRelease();
    Click();
    return 0;
}

void WaitInput(int shape)
{
    while (KeyPressed())
        ReadKey();
    WaitRelease();
    for (;;) {
        pointer.lastButtons = pointer.mouseButtons;
        MouseRead(pointer.mouseButtons, pointer.mouseX, pointer.mouseY);
        if (shape != 0
            && (pointer.mouseX != pointer.pointerX || pointer.mouseY != pointer.pointerY))
            PointerMove(pointer.mouseX, pointer.mouseY, pointer.pointerX, pointer.pointerY, shape);
        pointer.pointerX = pointer.mouseX;
        pointer.pointerY = pointer.mouseY;
        if (KeyPressed()) {
            DropKey();
            return;
        }
        if (NewPress())
            break;
    }
    WaitClosingPress();
    Click();
}

void WaitClosingPress()
{
    WaitRelease();
    if (pointer.mousePresent) {
        pointer.closingClicks = std::max(MouseClickCount(), 1);
        pointer.hidingPress = false;
        pointer.lastButtons = 0;
    }
}

void WaitRelease()
{
    if (!pointer.mousePresent)
        return;
    do
        MouseRead(pointer.mouseButtons, pointer.mouseX, pointer.mouseY);
    while (pointer.mouseButtons != 0);
}

} // namespace kivrel
