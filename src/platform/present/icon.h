// The program's icon: a raised tile, as the game's tiles stand on the table, with a red K on its
// face. One drawing serves every use: the window shows it, and the build makes the installed
// PNGs (16 to 256 pixels) and the scalable SVG from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

// The icon is designed on a square of this many units; the SVG's view box is the same square.
constexpr int kIconDesignUnits = 64;
constexpr int kIconMinSize = 16;
constexpr int kIconMaxSize = 256;

// The icon at `size` x `size` pixels (clamped to kIconMinSize..kIconMaxSize) as RGBA, four
// bytes a pixel, rows top first, transparent around the tile. It is drawn with the graphics
// surface, whose whole state (pages, colours, viewport, the changed area) is put back
// afterwards, so it may be called at any time, also while the editor runs.
std::vector<uint8_t> DrawIconRgba(int size);

// The same drawing as an SVG document.
std::string IconSvg();

} // namespace kivrel
