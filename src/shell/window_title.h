// The window's title: which set and tile are being edited, and whether the tile has changes
// not saved yet.
#pragma once

#include "editor/editor_state.h"
#include "platform/graphics.h"

#include <string>

namespace kivrel {

// "SET1.TIL (3) - Kivrel" while the Image label says the tile is position 3 of SET1.TIL,
// "SET1.TIL - Kivrel" while the label names no position and the grid shows SET1.TIL, "Kivrel"
// with neither; a leading "*" while the tile has unsaved changes, and " [pixel-perfect]" after
// "Kivrel" while freehand strokes are pixel-perfect. A colour-vision view other than normal is
// named after it: "SET1.TIL (3) - Kivrel [deuteranopia view]".
std::string WindowTitle(const EditorState& state, ColourVision vision = ColourVision::Normal);

// Gives the window the title of the editor's state when it differs from the one it has.
void UpdateWindowTitle();

} // namespace kivrel
