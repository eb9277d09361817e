// The tile being edited and its 5x canvas.
//
// The tile exists only as the 40 x 40 block of the tile area on the screen; the canvas beside it
// is a view of the same pixels, 5 x 5 screen pixels a tile pixel with grid lines between them.
// Every plot paints both, and a command that wrote the tile directly repaints the canvas.
#pragma once

namespace kivrel {

// The face of a tile: tile pixels x 5..38, y 1..34. Mirror images of column x and row y are
// column 43 - x and row 35 - y.
constexpr int kFaceLeft = 5;
constexpr int kFaceRight = 38;
constexpr int kFaceTop = 1;
constexpr int kFaceBottom = 34;

void PutTilePixel(int tileX, int tileY, int colour);
int GetTilePixel(int tileX, int tileY);

// Paints colour at tile pixel (x, y) on the tile and the canvas, with withMirrors also its
// mirror images that are switched on. Callers hide the pointer and set tileDirty.
void PlotAt(int x, int y, int colour, bool withMirrors);
// PlotAt the cursor in currentColour.
void PlotAtCursor(bool withMirrors);

// Paints the canvas cell of tile pixel (x, y) in a colour, leaving the tile alone: a preview.
// Callers hide the pointer first.
void PaintCanvasCell(int tileX, int tileY, int colour);

// Repaints all 1600 canvas cells from the tile area. Callers hide the pointer first.
void RenderCanvas();

// Pointer shape for a point of the main screen: what a click there would do.
int RegionPointerShape(int screenX, int screenY);
// Shows the pointer at its place with the shape of the region under it.
void PointerShowForRegion();

} // namespace kivrel
