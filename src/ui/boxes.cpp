#include "ui/boxes.h"

#include "platform/colours.h"
#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "ui/box.h"
#include "ui/panels.h"
#include "ui/pointer.h"

#include <algorithm>
#include <vector>

namespace kivrel {

const std::string escapeText(1, '\x1b');

namespace {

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
            // Ignored whole: an offered default stays offered.
            if (IsStrayControlKey(key)) {
                Beep();
                continue;
            }
            if (fresh && key != kKeyEnter && key != kKeyBackspace) {
                text.clear();
                DrawCaret(background, textColour);
                FillBackground(startX, startY - 8, startX + TextWidth(initial), startY, background);
                MoveTo(startX, startY);
                fresh = false;
            }
            if (key == kKeyEsc) {
                DrawCaret(background, textColour);
                text = escapeText;
                return;
            }
            if (key == kKeyEnter)
                break;
            if (key == kKeyBackspace) {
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
    // new press comes (false). With `wheel`, a turn of the wheel also ends the wait (false, the
    // notches in *wheel).
    bool AwaitKeyOrPress(int* wheel = nullptr)
    {
        MouseRead(pointer.mouseButtons, pointer.mouseX, pointer.mouseY);
        if (wheel != nullptr)
            *wheel = 0;
        for (;;) {
            pointer.lastButtons = pointer.mouseButtons;
            TrackPointer(PointingHandPointer);
            if (KeyPressed())
                return true;
            if (NewPress())
                return false;
            if (wheel != nullptr && (*wheel = MouseWheelCounter()) != 0)
                return false;
        }
    }

    // The waiting key as PromptKey answers it.
    int ReadPromptKey()
    {
        const uint8_t code = ReadKey();
        if (code == 0)
            return (ReadKey() + 128) % 256;
        if (code >= 'a' && code <= 'z')
            return code - 'a' + 'A';
        return code;
    }

} // namespace

bool IsStrayControlKey(uint8_t code)
{
    const bool control = (code >= 1 && code < kKeySpace) || code == kKeyCtrlBackspace;
    return control && code != kKeyBackspace && code != kKeyEnter && code != kKeyEsc;
}

void ReadWholeKey()
{
    if (ReadKey() == 0)
        ReadKey();
}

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

bool ConfirmBox(int x, int y, const std::string& text)
{
    Box box;
    box.inBoxSlot = true;
    for (char c : text) {
        if (box.texts.empty() || c == '\r')
            box.texts.push_back({ .x = x + 65,
                .y = 0,
                .colour = Green,
                .text = {},
                .centred = true,
                .shadow = DarkGrey });
        if (c != '\r')
            box.texts.back().text.push_back(c);
    }
    const int k = static_cast<int>(box.texts.size());
    for (int j = 1; j <= k; ++j)
        box.texts[size_t(j - 1)].y = y + 13 + 11 * j;
    box.x1 = x;
    box.y1 = y;
    box.x2 = x + 130;
    box.y2 = y + 10 * k + 50;

    // Yes and No, worked by mouse, Y/N, the arrows and Enter/Space; Esc does nothing.
    const int left = x + 17, right = x + 113, top = y + 29 + 10 * k;
    BoxButton yes = LetteredButtonAt(left, left + 30, top, left + 15, "Y  ", " ES", 1, true);
    yes.keys = 'Y';
    BoxButton no = LetteredButtonAt(right - 30, right, top, right - 14, "N ", " O", 2, true);
    no.keys = 'N';
    no.homeX = right - 12;
    box.buttons = { yes, no };
    box.pointerX = yes.homeX;
    box.pointerY = yes.homeY;

    const PointerHidden hidden(PointingHandPointer);
    return RunBox(box).answer == 1;
}

void MessageBox(int x, int y, int colour, const std::string& text)
{
    Box box;
    box.waits = Box::Waits::AnyInputAfterRelease;
    box.inBoxSlot = true;
    box.x1 = x;
    box.y1 = y;
    box.x2 = x + TextWidth(text) + 20;
    box.y2 = y + 55;
    const int cx = (box.x1 + box.x2) / 2;
    box.texts = { { .x = cx,
        .y = y + 24,
        .colour = colour,
        .text = text,
        .centred = true,
        .shadow = DarkGrey } };
    box.buttons = { OkButtonAt(cx, y + 34, 1, true) };
    box.pointerX = cx;
    box.pointerY = y + 40;
    const PointerHidden hidden(PointingHandPointer);
    RunBox(box);
}

int PromptKey()
{
    if (AwaitKeyOrPress())
        return ReadPromptKey();
    WaitRelease();
    Click();
    return 0;
}

int PromptKeyOrWheel(int& notches)
{
    MouseWheelCounter();
    if (AwaitKeyOrPress(&notches)) {
        notches = 0;
        return ReadPromptKey();
    }
    if (notches != 0)
        return 0;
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
            ReadWholeKey();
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
