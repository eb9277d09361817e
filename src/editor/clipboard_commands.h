// Copy, cut and paste of pieces of the tile, with the desktop's clipboard beside them.
//
// The piece copied last is kept for the whole run, across loads, reads, New and imports, so a
// piece of one tile can be pasted into any other. Copy also offers it to other programs (as a
// PNG in the editor's colours); paste takes a picture another program copied after it through the
// picture import (import/imported_picture.h), matched to the 16 colours as a PNG file is.
#pragma once

#include "editor/piece.h"

namespace kivrel {

struct ClipboardState {
    Piece piece; // copied last; empty before the first copy
};
extern ClipboardState clipboard;
void ResetClipboardState();

// Copies the selection, or the whole face without one.
void CopyCommand();
// Copies it, then fills it with the other colour.
void CutCommand();
// Floats the newest piece, ours or another program's, at the cursor (FloatPiece); a beep when
// there is none.
void PasteCommand();

} // namespace kivrel
