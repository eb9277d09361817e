// Panels, buttons and text drawing: the pieces every box is made of, and the conversions
// between numbers and their decimal text. Nothing here waits for input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

// One saved screen block under a box. Empty when no box of this slot is open.
struct SaveSlot {
    std::vector<uint8_t> block;
    bool Full() const { return !block.empty(); }
};

// The three save slots: panels, message/confirm/error boxes, pop-up menus. Boxes of different
// slots may be stacked; two of the same slot may not be open together.
struct SaveSlots {
    SaveSlot panelSave;
    SaveSlot boxSave;
    SaveSlot popupSave;
};

extern SaveSlots saveSlots;

// Empties every slot.
void ResetSaveSlots();

// Saves the rectangle into the slot (a block of exactly ImageSize bytes).
void FillSaveSlot(SaveSlot& slot, int x1, int y1, int x2, int y2);
// Puts the saved block back with its top-left corner at (x1, y1) and empties the slot.
void EmptySaveSlot(SaveSlot& slot, int x1, int y1);

// A panel that saves the screen beneath it: two dark grey outlines, the fill colour and an inner
// frame in the drawing colour current at the call. Leaves the drawing colour dark grey.
void OpenPanel(int x1, int y1, int x2, int y2, int fill);
void ClosePanel(int x1, int y1, int x2, int y2);
// The same with the box slot (message, confirm and disk error boxes).
void OpenBox(int x1, int y1, int x2, int y2, int fill);
void CloseBox(int x1, int y1, int x2, int y2);

// The panel look without saving: fill, an inner frame in innerColour, a dark grey outline.
void DrawFramedPanel(int x1, int y1, int x2, int y2, int fill, int innerColour);
// A light grey button with a dark grey frame and white right and bottom edges.
void DrawButton(int x1, int y1, int x2, int y2);
// A button in chosen colours; the frame keeps its top-right and bottom-left corner pixels.
void DrawBevel(int x1, int y1, int x2, int y2, int fill, int frameColour, int edgeColour);
// "OK" on a 23 x 13 button centred on cx; "Cancel" on a 56 x 13 button from x.
void OkButton(int cx, int y);
void CancelButton(int x, int y);

// Text with a one-pixel drop shadow to the lower right, under the current justification.
void ShadowText(int x, int y, int colour, int shadowColour, const std::string& text);
// One line of text spread to fill `width` pixels from (x, y), left/bottom justified.
void DrawJustified(int x, int y, int width, const std::string& text);

// Decimal text of n, "-" for negative numbers.
std::string IntToText(int32_t n);
// The 16-bit value of a decimal text (blanks around it allowed, "-" sign), or badNumber.
constexpr int badNumber = -32767;
int TextToInt(const std::string& text);

} // namespace kivrel
