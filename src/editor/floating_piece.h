// A pasted piece floating over the tile until it is put down or dropped.
//
// The piece shows on the canvas only, with the selection's band around it; the tile itself, the
// user's work, is not touched until the piece is put down, so dropping it leaves the tile
// exactly as it was. The loop reads its input only through the keyboard and mouse services:
//   arrows            move the piece a pixel
//   drag on it        move it with the mouse, a cell at a time
//   < > @             flip it left to right, top to bottom, turn it a quarter clockwise
//   T                 its colour-0 pixels let the tile show through, or not (not at first)
//   Enter, a click    put it down where it is (a click beside the piece, anywhere)
//   Esc               drop it
// Any other key beeps. At least one pixel of the piece stays on the tile; what lies beyond the
// tile's edges is left out when it is put down.
#pragma once

#include "editor/piece.h"

namespace kivrel {

// The piece at its start: its top-left pixel at the cursor. Answers whether it was put down;
// then the tile has changed (when any pixel differs, after an undo copy was kept).
bool FloatPiece(Piece piece);

// Where a piece of the given size may lie: its top-left pixel moved just as far as keeps one of
// its pixels on the tile.
Cell KeepOnTile(Cell topLeft, int width, int height);

} // namespace kivrel
