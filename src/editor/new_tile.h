// A fresh start on the canvas: the blank tile, the grid and the cursor box drawn anew.
#pragma once

namespace kivrel {

// Draws the canvas grid lines and the two blue axis lines, then shows the cursor box once.
void DrawCanvasGrid();

// Replaces the tile by the blank tile: black surround, dark grey edge, light grey face. The new
// tile belongs to no position of a set (currentTileNumber 0) and has no changes.
void NewTile();

} // namespace kivrel
