// The main screen described once: its elements as rows (where each lies, the region a press
// there is, the pointer's shape over it), the menu bar's words, the frames, the tile set grid and
// the areas the editor's commands draw into. The hit regions (MainRegions), the menus' positions
// and the pointer's shape come from here; the shell's rows of the main screen
// (shell/main_screen.h) name the command a region runs and how each element is drawn.
#pragma once

#include "platform/graphics.h"
#include "tileset/set_grid.h"
#include "ui/pointer.h"

#include <array>
#include <cstdint>
#include <string>

namespace kivrel {

// Entry numbers of MainRegions (1-based, as HitTest answers them).
enum MainRegionNumber : int {
    RegionNone = 0,
    RegionPalette = 1,
    RegionCanvas = 2,
    RegionHelp = 3,
    RegionInfo = 4,
    RegionFile = 5,
    RegionEdit = 6,
    RegionOptions = 7,
    RegionQuit = 8,
    RegionToolFirst = 9, // tool button 1; tool t is region 8 + t
    RegionToolLast = 17,
    RegionUndoSlot1 = 18,
    RegionUndoSlot2 = 19,
    RegionUndoSlot3 = 20,
    RegionTileSetGrid = 21,
    RegionText = 22,
};

constexpr int kMainRegionCount = 22;

// The pointer's shape over an element: a fixed shape, or the selected tool's.
constexpr int kToolPointer = 0;

// One element of the main screen a press acts on.
struct ScreenElement {
    MainRegionNumber region;
    HitRegion area;
    int pointerShape; // a PointerShape, or kToolPointer
};

// Every element, one row each, in region order.
extern const std::array<ScreenElement, kMainRegionCount> MainScreenElements;
// The elements' rectangles by region number (entry n - 1 is region n), for HitTest.
extern const std::array<HitRegion, kMainRegionCount> MainRegions;

// The region of MainRegions holding a screen point, 0 for none.
int MainRegionAt(int x, int y);
// The row of region 1..kMainRegionCount.
const ScreenElement& MainScreenElement(int region);

// The menu bar: blue across the top of the screen, its words in yellow on a brown shadow from
// x = 8, one after the other with a separator (blank, vertical bar, blank) between them, and the
// version at its right end. A word's hit region reaches into the separator cells beside it, and
// a menu opens just below the bar at its word's hit region's left edge.
constexpr int kMenuBarBottom = 11;
constexpr int kMenuBarHitBottom = 12;
constexpr int kMenuBarTextX = 8;
constexpr int kMenuBarBaseline = 10;
constexpr int kVersionRightX = 631;
struct MenuBarWord {
    const char* word;
    MainRegionNumber region;
    int hitLeft, hitRight;
};
constexpr std::array<MenuBarWord, 7> kMenuBarWords { {
    { "Help", RegionHelp, 0, 49 },
    { "Info", RegionInfo, 52, 105 },
    { "File", RegionFile, 108, 161 },
    { "Edit", RegionEdit, 164, 217 },
    { "Options", RegionOptions, 220, 297 },
    { "Text", RegionText, 300, 353 },
    { "Quit", RegionQuit, 356, 409 },
} };
// Where the menu of a word's region opens: its top-left corner.
constexpr int kMenuTop = kMenuBarHitBottom;
int MenuLeft(MainRegionNumber word);
// The bar's words and separators as one line of text.
std::string MenuBarText();

// The light grey frames drawn once around the screen's areas.
struct Frame {
    int x1, y1, x2, y2;
};
constexpr Frame kTileFrame { 0, 19, 43, 62 };
constexpr Frame kCanvasFrame { 50, 20, 252, 222 };
constexpr Frame kColourPanelFrame { 263, 20, 343, 267 };
constexpr Frame kSwatchFrame { 293, 24, 335, 249 };
constexpr Frame kReadoutFrame { 263, 267, 343, 279 };

// The cursor readout in its frame under the colour panel: "X:" and "Y:" labels, each value
// written on a black strip to the right of its label, all on one baseline.
constexpr int kReadoutBaseline = 278;
constexpr int kReadoutXLabel = 267;
constexpr int kReadoutYLabel = 307;
constexpr Frame kReadoutXValue { 283, 270, 306, 278 };
constexpr Frame kReadoutYValue { 323, 270, 340, 278 };

// The tool panel: a brown bar in a light grey outline, dark grey on its right and bottom edges,
// holding the tool buttons.
constexpr Frame kToolPanel { 0, 241, 245, 284 };

// The tile set grid (tileset/set_grid.h) on the screen: its top-left corner, and its region
// reaching down to the last row's numbers.
constexpr int kGridLeft = 354;
constexpr int kGridTop = 20;
constexpr int kGridRegionBottom = 325;
// Top-left screen pixel of grid position 1..42.
constexpr CellOrigin GridCellOrigin(int position)
{
    const CellOrigin offset = GridCellOffset(position);
    return { kGridLeft + offset.x, kGridTop + offset.y };
}
// The grid position (1-based) a point of the grid's region picks: each cell takes in the gap to
// its right and its number below. Counted by truncating division from the grid's top-left, so a
// point above the grid counts for its first row and rows go on past 42 below it.
constexpr int GridPositionUnder(int x, int y)
{
    return (x - kGridLeft) / kGridStepX + ((y - kGridTop) / kGridStepY) * kGridColumns + 1;
}

// Where the tile being edited lies: tile pixel (x, y) is screen pixel (2 + x, 21 + y).
constexpr int kTileAreaX = 2;
constexpr int kTileAreaY = 21;

// The undo slots below the tile, no frame: slot n (1..3) is the 40 x 40 block with its top-left
// corner at (kTileAreaX, UndoSlotTop(n)).
constexpr int kUndoSlotCount = 3;
constexpr int UndoSlotTop(int slot) { return kTileAreaY + 50 * slot; }

// The canvas: grid lines every 5 pixels from (51, 21) to (251, 221); the cell of tile pixel
// (x, y) fills (52 + 5x, 22 + 5y)-(55 + 5x, 25 + 5y) between them.
constexpr int kCanvasGridX = 51;
constexpr int kCanvasGridY = 21;
constexpr int kCellPitch = 5;
// Grid line i (0..40) runs left of column i and above row i.
constexpr int CanvasLineX(int i) { return kCanvasGridX + kCellPitch * i; }
constexpr int CanvasLineY(int i) { return kCanvasGridY + kCellPitch * i; }
constexpr int CellLeft(int tileX) { return CanvasLineX(tileX) + 1; }
constexpr int CellTop(int tileY) { return CanvasLineY(tileY) + 1; }
constexpr int CellRight(int tileX) { return CanvasLineX(tileX + 1) - 1; }
constexpr int CellBottom(int tileY) { return CanvasLineY(tileY + 1) - 1; }

// The nine tool buttons: button t (1..9) is drawn at (25t - 15, 250)-(25t + 8, 274).
constexpr int kToolCount = 9;
constexpr int kToolButtonTop = 250;
constexpr int kToolButtonBottom = 274;
constexpr int ToolButtonLeft(int tool) { return 25 * tool - 15; }
constexpr int ToolButtonRight(int tool) { return ToolButtonLeft(tool) + 23; }

// The palette column: swatch i (0..15) is the bar (294, 25 + 14i)-(334, 38 + 14i).
constexpr int kColourCount = 16;
constexpr int kSwatchLeft = 294;
constexpr int kSwatchRight = 334;
constexpr int kSwatchTop = 25;
constexpr int kSwatchPitch = 14;
constexpr int SwatchTop(int colour) { return kSwatchTop + kSwatchPitch * colour; }
constexpr int SwatchBottom(int colour) { return SwatchTop(colour) + kSwatchPitch - 1; }
// Each swatch's label ("0".."9", "A".."F") stands left of it, its baseline one row above the
// swatch's bottom.
constexpr int kPaletteLabelX = 275;

// "Color=" and the current colour, under the palette column.
constexpr int kColourDisplayLeft = 275;
constexpr int kColourDisplayTop = 256;
constexpr int kColourDisplayRight = 331;
constexpr int kColourDisplayBottom = 264;
// Beside it, on the panel's black, a square sample of the fill pattern while it is not solid,
// level with the letters.
constexpr int kPatternSampleLeft = 334;
constexpr int kPatternSampleTop = 257;
constexpr int kPatternSampleSide = 7;

// The grid cell of tile position 1..42 drawn as holding no tile: black with a brown outline on
// its outermost pixels. The caller hides the pointer.
void DrawEmptyCell(int position);
// A record drawn into the grid cell of its position the way a set is shown: in cell 1 the 21
// bytes of the author name field show as colour 0. The caller hides the pointer.
void DrawGridRecord(int position, const uint8_t* record);

// Writes record `index` (0-based) of the consecutive records at `records` straight into `page`
// with its top-left pixel at screen (x, y). Only those 1,600 pixels change; the drawing state
// (active page, colour, viewport, write mode) is left alone.
void DrawTileRecord(int x, int y, int index, int page, const uint8_t* records);
// Packs the 40 x 40 block of the active page whose top-left pixel is (x, y), read with GetPixel.
TileRecord PackTile(int x, int y);

// The image label's strip under the canvas: the label in green from x = 57, framed in cyan from
// the strip's left edge to 5 pixels past the text.
constexpr Frame kImageLabelStrip { 50, 294, 295, 312 };
constexpr int kImageLabelX = 57;
constexpr int kImageLabelBaseline = 308;
// The author line under the grid, in white.
constexpr Frame kAuthorLineStrip { 360, 340, kScreenWidth - 1, 349 };
constexpr int kAuthorLineBaseline = 348;

// Redraws the "Image: " line under the canvas; the strip stays blank when the label would have
// 30 characters or more.
void ShowImageLabel(const std::string& fileName, int tileNumber);
// Redraws the author line under the grid.
void ShowAuthorLine(const std::string& name);

} // namespace kivrel
