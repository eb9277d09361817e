// The selection: a rectangle of the tile that Copy and Cut take (the whole face without one).
//
// It is shown on the canvas by a white XOR band as the box tool's, a rectangle just inside the
// grid lines round its cells. The band is on the screen only while the main screen waits for
// input: the main loop takes it away before any command or stroke draws and puts it back
// afterwards, so that no command paints a cell under it or saves it with the screen. A change
// of the tile ends the selection.
#pragma once

#include "editor/piece.h"

#include <optional>

namespace kivrel {

struct SelectionState {
    std::optional<TileBox> box; // the selection, if any
    TilePixels tile {}; // the tile it was made on: once the tile differs, it is gone
    std::optional<TileBox> band; // the band on the screen now, if any
};
extern SelectionState selection;
void ResetSelectionState();

// The select key: the cursor is one corner; the arrows and the other cursor keys move the
// cursor to the other corner and the key again (or Enter) fixes it, or a drag on the canvas
// makes it from the press to the release. Esc, or a press beside the canvas, ends it without a
// selection. A selection made before is given up at once.
void SelectCommand();
// Esc on the main screen: the selection is given up; without one Esc beeps, as any key of no
// command does.
void DropSelectionCommand();

// The selection, or the whole face when there is none.
TileBox SelectionOrFace();

// The main loop's two calls: the band off the screen before anything draws, and back on once
// the command is done, unless the tile has changed, which ends the selection.
void HideSelectionBand();
void ShowSelectionBand();

// Toggles the band round a box's cells (shown for a selection, a floating piece). It lies on
// the cells' edges: a repaint of those cells takes it away half-done, so it goes first.
void XorSelectionBand(const TileBox& box);

} // namespace kivrel
