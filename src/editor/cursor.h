// The keyboard cursor on the canvas, the X:/Y: readout, and freehand drawing with the pointer.
#pragma once

#include <span>

namespace kivrel {

struct Cell {
    int x;
    int y;
};

// A freehand plot as it can be taken back: the pixels it painted (the cell and its mirror
// images) and the colours they had before.
struct StrokePlot {
    Cell cell { -1, -1 };
    int count = 0;
    Cell pixels[4] {};
    int before[4] {};
};

struct CursorState {
    // Numbers last written into the readout; 40 is no cell, so the first update always writes.
    int readoutX = 40;
    int readoutY = 40;
    // The cell a freehand stroke plotted last; -1 when no stroke is under way.
    int strokeX = -1;
    int strokeY = -1;
    // With pixel-perfect strokes on: the stroke's last two plots that still stand, the newest
    // last; `plots` counts them (0 to 2).
    StrokePlot recent[2];
    int plots = 0;
};

extern CursorState cursor;
void ResetCursorState();

// Whether b is the corner of an L-shaped step from a through b to c: one pixel across and one
// pixel along, so that a and c touch at their corners. A pixel-perfect stroke leaves b out.
bool IsStepCorner(Cell a, Cell b, Cell c);

// The tile cell under a canvas point: ((x - 52) div 5, (y - 22) div 5), truncating toward zero.
Cell CanvasToCell(int screenX, int screenY);
// Moves a coordinate to the second pixel of its 5-pixel cell: v - (v mod 5) - 2.
int SnapPointer(int v);

// XORs the cursor box at the cursor and brings the readout up to date with the cursor.
void ToggleCursorBox();

// How an extended key moves the cursor. A step moves by (dx, dy) per axis unless that axis is at
// its limit; a jump sets the axes it names (-1 leaves an axis alone).
struct CursorMove {
    enum class Kind { Arrow, Diagonal, Jump };
    int scanCode; // its name is the key table's (KeyNameOf)
    Kind kind;
    int dx;
    int dy;
};
// The cursor keys of the main screen, one row a key.
std::span<const CursorMove> CursorMoves();

// The cursor move of an extended key; false when the scan code moves nothing.
bool IsCursorMoveKey(int scanCode);
void MoveCursorByKey(int scanCode);

// Space: plots at the cursor with mirrors, then makes the cursor move of `repeatScanCode` (the
// last extended key read), if it is a cursor key.
void PlotAndRepeat(int repeatScanCode);
// One freehand plot at the cell under the pointer; the cursor stays where it is. With
// pixel-perfect strokes on, a plot that turns an L-shaped step takes the step's corner back.
void FreehandPlot();
// The freehand stroke ended (the button went up, or the pointer left the canvas): the next plot
// starts a stroke of its own instead of joining this one.
void EndFreehandStroke();
// The main loop's pointer move over the canvas: snapping and the readout.
void CanvasPointerMove(int shape);

} // namespace kivrel
