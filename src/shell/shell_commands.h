// The shell's own small commands: tool selection, colour choice and display, and the two
// questions asked before quitting and before clearing the tile.
#pragma once

#include <string>

namespace kivrel {

// The one-character label of a colour index: "0".."9", "A".."F".
std::string ColourLabel(int colour);

// Makes tool t (1..9) the selected tool and shows it pressed.
void SelectTool(int tool);
// The press on the palette column: the swatch under the pointer becomes the current colour.
void PickPaletteColour();
// Redraws "Color=" and the current colour.
void ShowCurrentColour();
// True when the user answered Yes.
bool ConfirmQuit();
bool ConfirmClear();

} // namespace kivrel
