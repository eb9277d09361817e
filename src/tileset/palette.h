// The editor's 16 colours: which EGA value each colour index shows.
#pragma once

#include "platform/graphics.h"

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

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

// NearestEditorColour for the millions of colours of a picture, with the same answers. The
// colour cube is cut into cells of 8 x 8 x 8 colours, and for each cell met the editor colours
// that can be nearest to some colour in it are worked out once, from the bounds of the cell's
// CIELAB values. In most cells only one can, and that one is the answer for all of its colours
// without more work; a colour in any other cell is decided among its cell's few, and kept a
// while by a hash of its value, as neighbouring pixels of a photograph often share it.
class NearestEditorColours {
public:
    NearestEditorColours();
    int Of(Rgb colour)
    {
        const uint16_t candidates = candidates_[Cell(colour)];
        return OnlyOne(candidates) ? std::countr_zero(candidates) : OfSeveral(colour);
    }

private:
    static constexpr int kCellBits = 3; // 8 values of each channel
    static constexpr int kCellsPerSide = 256 >> kCellBits;
    static size_t Cell(Rgb colour)
    {
        return (size_t(colour.r >> kCellBits) * kCellsPerSide + size_t(colour.g >> kCellBits))
            * kCellsPerSide
            + size_t(colour.b >> kCellBits);
    }
    // Without std::has_single_bit, which can cost a library call for a popcount.
    static bool OnlyOne(uint16_t bits) { return bits != 0 && (bits & (bits - 1)) == 0; }
    // For a colour in a cell not met before or where several colours can be nearest.
    int OfSeveral(Rgb colour);

    // Per cell, a bit for each editor colour that can be nearest; 0 until the cell is met.
    std::vector<uint16_t> candidates_;
    // Colours decided among several, each slot the colour above its index + 1 (0 when empty).
    // Small enough to stay in the processor's cache: for noise, where nearly every colour is
    // new, a larger table costs more in misses than it saves.
    std::vector<uint32_t> recent_;
};

} // namespace kivrel
