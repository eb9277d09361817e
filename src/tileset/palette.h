// The editor's 16 colours: which EGA value each colour index shows.
#pragma once

#include "platform/graphics.h"

#include <array>

namespace kivrel {

// EGA values for colour indices 0..15, the colours platform/colours.h names (Black .. White).
constexpr std::array<int, 16> EditorPalette
    = { 0, 1, 16, 3, 4, 5, 20, 7, 56, 57, 2, 27, 36, 45, 54, 63 };

// The editor's record of the palette in force, one EGA value per colour index.
extern std::array<int, 16> PaletteTable;

// Sets the surface's palette registers from EditorPalette and fills PaletteTable.
void SetupPalette();
void ResetPaletteTable();

// The colour an index shows under EditorPalette.
Rgb EditorColour(int index);

// The colour index whose editor colour looks nearest to `colour`: the smallest CIE76 distance
// (Euclidean distance in CIELAB, D65 white, the colours taken as sRGB). A colour that is one
// of the 16 exactly answers its own index; of two colours equally near, the lower index wins.
// Pictures drawn in other palettes come in through this one function.
int NearestEditorColour(Rgb colour);

// A colour in CIELAB (D65 white, the colour taken as sRGB), and the CIE76 distance between two.
struct Lab {
    double l, a, b;
};
Lab LabOf(Rgb colour);
double LabDistance(const Lab& first, const Lab& second);

} // namespace kivrel
