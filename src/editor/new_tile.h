// A fresh start on the canvas: the blank tile, the grid and the cursor box drawn anew.
#pragma once

namespace kivrel {

// Draws the canvas grid lines and the two blue axis lines, then shows the cursor box once.
void DrawCanvasGrid();

// Replaces the tile by the blank tile: black surround, dark grey edge, light grey face.
void NewTile();

} // namespace kivrel
