// The areas of the main screen that the editor's commands draw into, and the table of its 22
// hit regions. The shell draws the static screen once; everything here repaints parts of it.
#pragma once

#include "ui/pointer.h"

#include <array>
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

// Redraws the "Image: " line under the canvas; the strip stays blank when the label would have
// 30 characters or more.
void ShowImageLabel(const std::string& fileName, int tileNumber);
// Redraws the author line under the grid.
void ShowAuthorLine(const std::string& name);

} // namespace kivrel
