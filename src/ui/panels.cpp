#include "ui/panels.h"

#include "platform/colours.h"
#include "platform/graphics.h"

#include <cassert>

namespace kivrel {

SaveSlots saveSlots;

void ResetSaveSlots() { saveSlots = SaveSlots {}; }

void FillSaveSlot(SaveSlot& slot, int x1, int y1, int x2, int y2)
{
    // A full slot means a box of this slot is still open: a fault of the caller. Without
    // assertions the old block is dropped rather than leaked.
    assert(!slot.Full());
    slot.block.assign(ImageSize(x1, y1, x2, y2), 0);
    GetImage(x1, y1, x2, y2, slot.block.data());
}

void EmptySaveSlot(SaveSlot& slot, int x1, int y1)
{
    assert(slot.Full());
    if (!slot.Full())
        return;
    PutImage(x1, y1, slot.block.data(), CopyPut);
    std::vector<uint8_t>().swap(slot.block);
}

namespace {

    void OpenSaved(SaveSlot& slot, int x1, int y1, int x2, int y2, int fill)
    {
        const int innerColour = GetColor();
        FillSaveSlot(slot, x1, y1, x2, y2);
        DrawFramedPanel(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fill, innerColour);
        Rectangle(x1, y1, x2, y2);
    }

} // namespace

void OpenPanel(int x1, int y1, int x2, int y2, int fill)
{
    OpenSaved(saveSlots.panelSave, x1, y1, x2, y2, fill);
}

void ClosePanel(int x1, int y1, int, int) { EmptySaveSlot(saveSlots.panelSave, x1, y1); }

void OpenBox(int x1, int y1, int x2, int y2, int fill)
{
    OpenSaved(saveSlots.boxSave, x1, y1, x2, y2, fill);
}

void CloseBox(int x1, int y1, int, int) { EmptySaveSlot(saveSlots.boxSave, x1, y1); }

void DrawFramedPanel(int x1, int y1, int x2, int y2, int fill, int innerColour)
{
    SetFillStyle(SolidFill, fill);
    Bar(x1, y1, x2, y2);
    SetColor(innerColour);
    Rectangle(x1 + 3, y1 + 2, x2 - 3, y2 - 2);
    SetColor(DarkGrey);
    Rectangle(x1, y1, x2, y2);
}

void DrawButton(int x1, int y1, int x2, int y2)
{
    SetFillStyle(SolidFill, LightGrey);
    Bar(x1, y1, x2, y2);
    SetColor(DarkGrey);
    Rectangle(x1, y1, x2, y2);
    SetColor(White);
    Line(x2, y1, x2, y2);
    Line(x1, y2, x2, y2);
}

void DrawBevel(int x1, int y1, int x2, int y2, int fill, int frameColour, int edgeColour)
{
    SetFillStyle(SolidFill, fill);
    Bar(x1, y1, x2, y2);
    SetColor(frameColour);
    Rectangle(x1, y1, x2, y2);
    SetColor(edgeColour);
    Line(x2, y1 + 1, x2, y2);
    Line(x1 + 1, y2, x2, y2);
}

namespace {

    void LabelledButton(int x1, int y, int x2, int labelX, const std::string& label)
    {
        DrawButton(x1, y, x2, y + 12);
        SetTextJustify(CenterText, BottomText);
        SetColor(Black);
        OutTextXY(labelX, y + 11, label);
        SetTextJustify(LeftText, BottomText);
    }

} // namespace

void OkButton(int cx, int y) { LabelledButton(cx - 11, y, cx + 11, cx, "OK"); }

void CancelButton(int x, int y) { LabelledButton(x, y, x + 55, x + 27, "Cancel"); }

void ShadowText(int x, int y, int colour, int shadowColour, const std::string& text)
{
    SetColor(shadowColour);
    OutTextXY(x + 1, y + 1, text);
    SetColor(colour);
    OutTextXY(x, y, text);
}

void DrawJustified(int x, int y, int width, const std::string& text)
{
    SetTextJustify(LeftText, BottomText);
    MoveTo(x, y);
    const int n = static_cast<int>(text.size());
    if (n == 0)
        return;

    int spaces = 0;
    for (char c : text)
        spaces += c == ' ';

    // Glyphs that end in blank columns let the line reach a little further right.
    int w = TextWidth(text);
    const char last = text.back();
    if (last == 'l' || last == 't')
        w -= 1;
    else if (last == ',' || last == '.' || last == ';')
        w -= 2;
    // A text wider than the line is drawn unspread.
    const int extra = width > w ? width - w : 0;

    int q = 0, k = 0;
    const bool blanksOnly = extra <= spaces;
    if (!blanksOnly) {
        const int rest = extra - spaces;
        q = rest / n;
        k = rest - (n - 1) * q;
    }

    int blanksSeen = 0;
    for (int i = 1; i <= n; ++i) {
        const char c = text[i - 1];
        OutText(std::string(1, c));
        int step = 0;
        if (blanksOnly) {
            if (c == ' ' && blanksSeen++ < extra)
                step = 1;
        } else {
            step = (i <= k ? q + 1 : q) + (c == ' ' ? 1 : 0);
        }
        MoveRel(step, 0);
    }
}

std::string IntToText(int32_t n) { return std::to_string(n); }

int TextToInt(const std::string& text)
{
    size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    size_t i = 0;
    while (i < end && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < end && text[i] == '-') {
        negative = true;
        ++i;
    }
    uint16_t value = 0;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return badNumber;
        value = static_cast<uint16_t>(value * 10 + (c - '0'));
    }
    if (negative)
        value = static_cast<uint16_t>(0 - value);
    return static_cast<int16_t>(value);
}

} // namespace kivrel
