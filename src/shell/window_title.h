// The window's title: which set and tile are being edited, and whether the tile has changes
// not saved yet.
#pragma once

#include "editor/editor_state.h"

#include <string>

namespace kivrel {

// "SET1.TIL (3) - Kivrel" while the Image label says the tile is position 3 of SET1.TIL,
// "SET1.TIL - Kivrel" while the label names no position and the grid shows SET1.TIL, "Kivrel"
// with neither; a leading "*" while the tile has unsaved changes, and " [pixel-perfect]" after
// "Kivrel" while freehand strokes are pixel-perfect.
std::string WindowTitle(const EditorState& state);

// Gives the window the title of the editor's state when it differs from the one it has.
void UpdateWindowTitle();

} // namespace kivrel
