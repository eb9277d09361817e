#include "editor/tool_colour_panels.h"

#include "editor/canvas.h"
#include "editor/cursor.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/fill_pattern.h"
#include "editor/screen_layout.h"
#include "platform/colours.h"
#include "platform/graphics.h"
#include "tileset/palette.h"
#include "ui/pointer.h"

#include <algorithm>

namespace kivrel {

std::string ColourLabel(int colour)
{
    return std::string(1, static_cast<char>(colour <= 9 ? '0' + colour : 'A' + colour - 10));
}

void SelectTool(int tool)
{
    const PointerHidden hidden(PointerShowForRegion);
    for (int i = 1; i <= kToolCount; ++i) {
        const int left = ToolButtonLeft(i);
        const int right = ToolButtonRight(i);
        // Raised: white outline, dark grey right and bottom edges; pressed: the other way round.
        const bool pressed = i == tool;
        SetColor(pressed ? DarkGrey : White);
        Rectangle(left, kToolButtonTop, right, kToolButtonBottom);
        SetColor(pressed ? White : DarkGrey);
        Line(right, kToolButtonTop, right, kToolButtonBottom);
        Line(left, kToolButtonBottom, right, kToolButtonBottom);
    }
    // The pointer comes back in the shape the new tool gives the canvas.
    editor.tool = tool;
}

void PickPaletteColour()
{
    editor.otherColour = editor.currentColour;
    editor.currentColour = (pointer.pointerY - kSwatchTop) / kSwatchPitch;
    ShowCurrentColour();
}

void PickColourUnderPointer()
{
    int tileX = editor.cursorX, tileY = editor.cursorY;
    const int x = pointer.pointerX, y = pointer.pointerY;
    if (MainRegionAt(x, y) == RegionCanvas) {
        const Cell cell = CanvasToCell(x, y);
        tileX = std::clamp(cell.x, 0, kTileSide - 1);
        tileY = std::clamp(cell.y, 0, kTileSide - 1);
    } else if (x >= kTileAreaX && x < kTileAreaX + kTileSide && y >= kTileAreaY
        && y < kTileAreaY + kTileSide) {
        tileX = x - kTileAreaX;
        tileY = y - kTileAreaY;
    }
    // Read with the pointer off the tile: its picture is no part of it.
    const int colour = ScreenTile()[size_t(tileY) * kTileSide + size_t(tileX)];
    editor.otherColour = editor.currentColour;
    editor.currentColour = colour;
    ShowCurrentColour();
}

void ShowCurrentColour()
{
    const PointerHidden hidden(PointerShowForRegion);
    SetFillStyle(SolidFill, Black);
    Bar(kColourDisplayLeft, kColourDisplayTop, kColourDisplayRight, kColourDisplayBottom);
    // A colour that shows as black would not show on the black bar.
    const int colour = editor.currentColour;
    SetColor(PaletteTable[static_cast<size_t>(colour)] == 0 ? LightGrey : colour);
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, BottomText);
    OutTextXY(kColourDisplayLeft, kColourDisplayBottom, "Color=" + ColourLabel(colour));
    // The sample shows the pattern in both colours, so it follows either of them; while the
    // pattern is solid its place stays the panel's black.
    ShowPatternSample();
}

} // namespace kivrel
