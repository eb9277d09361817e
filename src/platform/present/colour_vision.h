// How the page's colours are seen: with normal colour vision, as the three full dichromacies
// see them, or in grey.
//
// The dichromacies are simulated with the full-severity (1.0) matrices of Machado, Oliveira and
// Fernandes (2009), "A Physiologically-based Model for Simulation of Color Vision Deficiency",
// applied in linear light: each sRGB sample is decoded, the matrix applied, the result clamped
// to 0..1 and encoded again. Greyscale is the relative luminance (0.2126 R + 0.7152 G +
// 0.0722 B of the linear samples), encoded as a grey.
//
// The view in force is a setting of the presentation alone: it changes how the window, the
// browser's canvas and the screenshots show the page's colour indices, never the indices
// themselves, so no tile, set or undo copy can take on a simulated colour.
#pragma once

#include "platform/graphics.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kivrel {

enum class ColourVision : uint8_t { Normal, Protanopia, Deuteranopia, Tritanopia, Greyscale };
constexpr int kColourVisionCount = 5;

// The view's name in lower case, as the window's title and kivrel-til's --vision say it:
// "normal", "protanopia", "deuteranopia", "tritanopia", "greyscale".
std::string_view ColourVisionName(ColourVision vision);
// The view a name stands for (the names above, in any case), or none.
std::optional<ColourVision> ColourVisionNamed(std::string_view name);
// The view after this one, back to Normal after Greyscale.
ColourVision NextColourVision(ColourVision vision);

// A 3 x 3 matrix over linear RGB, rows giving R, G and B.
using VisionMatrix = std::array<std::array<double, 3>, 3>;
// The published matrix of a dichromacy; none for Normal and Greyscale.
std::optional<VisionMatrix> ColourVisionMatrix(ColourVision vision);

// A colour as the view shows it: each channel rounded to the nearest of 0..255. Normal gives
// the colour back unchanged.
Rgb SeenColour(Rgb colour, ColourVision vision);
// The 16 colours of a palette as the view shows them.
std::array<Rgb, 16> SeenPalette(const std::array<Rgb, 16>& palette, ColourVision vision);

// The view in force for the visual page; Normal at start and after ResetGraphicsState. A change
// marks the whole visual page as changed, as a new palette does.
void SetColourVision(ColourVision vision);
ColourVision GetColourVision();

// How many times the colours the page is shown in have changed (SetPalette, SetColourVision),
// for a host to see that every pixel looks different though no colour index changed.
uint32_t ShownColoursChanges();

// The 16 colours the surface's palette shows now, as the view in force shows them: what the
// window, the browser and every screenshot use.
std::array<Rgb, 16> ShownPalette();

} // namespace kivrel
