// The tool panel's buttons and the colour panel's display: the editing state shown beside the
// canvas.
#pragma once

#include <string>

namespace kivrel {

// The one-character label of a colour index: "0".."9", "A".."F".
std::string ColourLabel(int colour);

// Makes tool t (1..9) the selected tool and shows its button pressed, the others raised.
void SelectTool(int tool);
// The press on the palette column: the swatch under the pointer becomes the current colour and
// the old one the other colour.
void PickPaletteColour();
// K: the colour of the tile under the pointer, on the canvas or the small tile, or else at the
// cursor, becomes the current colour; the old one becomes the other colour.
void PickColourUnderPointer();
// Redraws "Color=" and the current colour.
void ShowCurrentColour();

} // namespace kivrel
