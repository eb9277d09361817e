// The window's title: which set and tile are being edited, and whether the tile has changes
// not saved yet.
#pragma once

#include "editor/editor_state.h"

#include <string>

namespace kivrel {

// "SET1.TIL (3) - Kivrel" for tile 3 taken from or saved into SET1.TIL, "SET1.TIL - Kivrel"
// while a set is shown but the tile belongs to none, "Kivrel" before any set; a leading "*"
// while the tile has unsaved changes.
std::string WindowTitle(const EditorState& state);

// Gives the window the title of the editor's state when it differs from the one it has.
void UpdateWindowTitle();

} // namespace kivrel
