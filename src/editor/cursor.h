// The keyboard cursor on the canvas, the X:/Y: readout, and freehand drawing with the pointer.
#pragma once

#include <span>

namespace kivrel {

struct CursorState {
    // Numbers last written into the readout; 40 is no cell, so the first update always writes.
    int readoutX = 40;
    int readoutY = 40;
    // The cell a freehand stroke plotted last; -1 when no stroke is under way.
    int strokeX = -1;
    int strokeY = -1;
};

extern CursorState cursor;
void ResetCursorState();

struct Cell {
    int x;
    int y;
};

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
// One freehand plot at the cell under the pointer; the cursor stays where it is.
void FreehandPlot();
// The freehand stroke ended (the button went up, or the pointer left the canvas): the next plot
// starts a stroke of its own instead of joining this one.
void EndFreehandStroke();
// The main loop's pointer move over the canvas: snapping and the readout.
void CanvasPointerMove(int shape);

} // namespace kivrel
