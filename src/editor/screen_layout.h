// The areas of the main screen that the editor's commands draw into, and the table of its 22
// hit regions. The shell draws the static screen once; everything here repaints parts of it.
#pragma once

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
extern const std::array<HitRegion, kMainRegionCount> MainRegions;

// The region of MainRegions holding a screen point, 0 for none.
int MainRegionAt(int x, int y);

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

// The grid cell of tile position 1..42 drawn as holding no tile: black with a brown outline on
// its outermost pixels. The caller hides the pointer.
void DrawEmptyCell(int position);
// A record drawn into the grid cell of its position the way a set is shown: in cell 1 the 21
// bytes of the author name field show as colour 0. The caller hides the pointer.
void DrawGridRecord(int position, const uint8_t* record);

// Redraws the "Image: " line under the canvas; the strip stays blank when the label would have
// 30 characters or more.
void ShowImageLabel(const std::string& fileName, int tileNumber);
// Redraws the author line under the grid.
void ShowAuthorLine(const std::string& name);

} // namespace kivrel
