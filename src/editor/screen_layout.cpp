#include "editor/screen_layout.h"

#include "editor/editor_state.h"
#include "platform/graphics.h"
#include "tileset/tilerecord.h"
#include "ui/panels.h"

#include <algorithm>

namespace kivrel {

// Searched from the first entry; no two entries overlap. Each tool button's region is one pixel
// wider on the right than the drawn button, and the grid region takes in the gaps and labels.
const std::array<HitRegion, kMainRegionCount> MainRegions = [] {
    std::array<HitRegion, kMainRegionCount> regions {};
    const auto set = [&regions](int region, int x1, int x2, int y1, int y2) {
        regions[static_cast<size_t>(region - 1)] = MakeHitRegion(x1, x2, y1, y2);
    };
    set(RegionPalette, kSwatchLeft, kSwatchRight, kSwatchTop, SwatchBottom(kColourCount - 1));
    set(RegionCanvas, CanvasLineX(0), CanvasLineX(kTileSide), CellTop(0), CanvasLineY(kTileSide));
    // The menu bar's words, each reaching into the separator cells beside it.
    set(RegionHelp, 0, 49, 0, 12);
    set(RegionInfo, 52, 105, 0, 12);
    set(RegionFile, 108, 161, 0, 12);
    set(RegionEdit, 164, 217, 0, 12);
    set(RegionOptions, 220, 297, 0, 12);
    set(RegionQuit, 356, 409, 0, 12);
    set(RegionText, 300, 353, 0, 12);
    for (int tool = 1; tool <= kToolCount; ++tool)
        set(RegionToolFirst + tool - 1, ToolButtonLeft(tool), ToolButtonRight(tool) + 1,
            kToolButtonTop, kToolButtonBottom);
    for (int slot = 1; slot <= kUndoSlotCount; ++slot)
        set(RegionUndoSlot1 + slot - 1, kTileAreaX, kTileAreaX + kTileSide - 1, UndoSlotTop(slot),
            UndoSlotTop(slot) + kTileSide - 1);
    set(RegionTileSetGrid, kGridLeft, kScreenWidth - 1, kGridTop, 325);
    return regions;
}();

int MainRegionAt(int x, int y) { return HitTest(x, y, kMainRegionCount, MainRegions.data()); }

void DrawEmptyCell(int position)
{
    const CellOrigin cell = GridCellOrigin(position);
    SetFillStyle(SolidFill, 0);
    Bar(cell.x, cell.y, cell.x + kTileSide - 1, cell.y + kTileSide - 1);
    SetColor(6);
    Rectangle(cell.x, cell.y, cell.x + kTileSide - 1, cell.y + kTileSide - 1);
}

void DrawGridRecord(int position, const uint8_t* record)
{
    TileRecord shown;
    std::copy_n(record, kTileRecordBytes, shown.begin());
    if (position == 1)
        std::fill_n(shown.begin(), kAuthorNameBytes, 0);
    const CellOrigin cell = GridCellOrigin(position);
    DrawTileRecord(cell.x, cell.y, 0, 0, shown.data());
}

void ShowImageLabel(const std::string& fileName, int tileNumber)
{
    editor.labelSetName = tileNumber > 0 ? fileName : std::string();
    editor.labelTileNumber = tileNumber > 0 ? tileNumber : 0;
    SetFillStyle(SolidFill, 0);
    Bar(50, 294, 295, 312);
    std::string label = "Image: " + fileName;
    if (tileNumber > 0)
        label += "(" + IntToText(tileNumber) + ")";
    if (label.size() >= 30)
        return;
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, BottomText);
    SetColor(10);
    OutTextXY(57, 308, label);
    SetColor(3);
    Rectangle(50, 294, 8 * static_cast<int>(label.size()) + 62, 312);
}

void ShowAuthorLine(const std::string& name)
{
    SetFillStyle(SolidFill, 0);
    Bar(360, 340, 639, 349);
    if (name.empty())
        return;
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, BottomText);
    SetColor(15);
    OutTextXY(360, 348, "Tile Set By: " + name);
}

} // namespace kivrel
