#include "editor/screen_layout.h"

#include "editor/editor_state.h"
#include "platform/colours.h"
#include "platform/graphics.h"
#include "tileset/tilerecord.h"
#include "ui/panels.h"

#include <algorithm>

namespace kivrel {

// Searched from the first entry; no two entries overlap. Each tool button's region is one pixel
// wider on the right than the drawn button, and the grid region takes in the gaps and labels.
const std::array<ScreenElement, kMainRegionCount> MainScreenElements = [] {
    std::array<ScreenElement, kMainRegionCount> rows {};
    const auto set = [&rows](int region, int x1, int x2, int y1, int y2, int shape) {
        rows[static_cast<size_t>(region - 1)]
            = { static_cast<MainRegionNumber>(region), MakeHitRegion(x1, x2, y1, y2), shape };
    };
    set(RegionPalette, kSwatchLeft, kSwatchRight, kSwatchTop, SwatchBottom(kColourCount - 1),
        PointingHandPointer);
    set(RegionCanvas, CanvasLineX(0), CanvasLineX(kTileSide), CellTop(0), CanvasLineY(kTileSide),
        kToolPointer);
    for (const MenuBarWord& word : kMenuBarWords)
        set(word.region, word.hitLeft, word.hitRight, 0, kMenuBarHitBottom, PointingHandPointer);
    for (int tool = 1; tool <= kToolCount; ++tool)
        set(RegionToolFirst + tool - 1, ToolButtonLeft(tool), ToolButtonRight(tool) + 1,
            kToolButtonTop, kToolButtonBottom, PointingHandPointer);
    for (int slot = 1; slot <= kUndoSlotCount; ++slot)
        set(RegionUndoSlot1 + slot - 1, kTileAreaX, kTileAreaX + kTileSide - 1, UndoSlotTop(slot),
            UndoSlotTop(slot) + kTileSide - 1, PointingHandPointer);
    set(RegionTileSetGrid, kGridLeft, kScreenWidth - 1, kGridTop, kGridRegionBottom,
        PointingHandPointer);
    return rows;
}();

const std::array<HitRegion, kMainRegionCount> MainRegions = [] {
    std::array<HitRegion, kMainRegionCount> regions {};
    for (size_t i = 0; i < regions.size(); ++i)
        regions[i] = MainScreenElements[i].area;
    return regions;
}();

int MainRegionAt(int x, int y) { return HitTest(x, y, kMainRegionCount, MainRegions.data()); }

const ScreenElement& MainScreenElement(int region)
{
    return MainScreenElements[static_cast<size_t>(region - 1)];
}

int MenuLeft(MainRegionNumber word)
{
    for (const MenuBarWord& row : kMenuBarWords)
        if (row.region == word)
            return row.hitLeft;
    return 0;
}

std::string MenuBarText()
{
    // Blank, vertical bar (179), blank between the words.
    const std::string separator = std::string(" ") + static_cast<char>(179) + " ";
    std::string text;
    for (const MenuBarWord& row : kMenuBarWords)
        text += (text.empty() ? "" : separator) + row.word;
    return text;
}

void DrawTileRecord(int x, int y, int index, int page, const uint8_t* records)
{
    uint8_t pixels[kTileSide * kTileSide];
    UnpackRecord(records + size_t(index) * kTileRecordBytes, pixels);
    WritePagePixels(page, x, y, kTileSide, kTileSide, pixels);
}

TileRecord PackTile(int x, int y)
{
    uint8_t pixels[kTileSide * kTileSide];
    for (int row = 0; row < kTileSide; ++row) {
        for (int column = 0; column < kTileSide; ++column)
            pixels[row * kTileSide + column] = uint8_t(GetPixel(x + column, y + row));
    }
    return PackPixels(pixels);
}

void DrawEmptyCell(int position)
{
    const CellOrigin cell = GridCellOrigin(position);
    SetFillStyle(SolidFill, Black);
    Bar(cell.x, cell.y, cell.x + kTileSide - 1, cell.y + kTileSide - 1);
    SetColor(Brown);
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
    SetFillStyle(SolidFill, Black);
    const Frame& strip = kImageLabelStrip;
    Bar(strip.x1, strip.y1, strip.x2, strip.y2);
    std::string label = "Image: " + fileName;
    if (tileNumber > 0)
        label += '(' + IntToText(tileNumber) + ')';
    if (label.size() >= 30)
        return;
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, BottomText);
    SetColor(Green);
    OutTextXY(kImageLabelX, kImageLabelBaseline, label);
    SetColor(Cyan);
    const int textRight = kImageLabelX + TextWidth(label) - 1;
    Rectangle(strip.x1, strip.y1, textRight + 6, strip.y2);
}

void ShowAuthorLine(const std::string& name)
{
    SetFillStyle(SolidFill, Black);
    const Frame& strip = kAuthorLineStrip;
    Bar(strip.x1, strip.y1, strip.x2, strip.y2);
    if (name.empty())
        return;
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, BottomText);
    SetColor(White);
    OutTextXY(strip.x1, kAuthorLineBaseline, "Tile Set By: " + name);
}

} // namespace kivrel
