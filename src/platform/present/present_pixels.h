// Turning the visual page's colour indices into 32-bit pixels for the display.
//
// Only changed rectangles are converted, and each page pixel becomes a preScaleX x preScaleY
// block at once (the sharp first step of the scaling, see present_geometry.h), so a pointer move
// costs a few hundred pixels, not the whole page.
#pragma once

#include "platform/graphics.h"
#include "platform/present/present_geometry.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kivrel {

// Colour index to a 32-bit pixel: 0xAARRGGBB, opaque, as CurrentPresentPalette gives it, or the
// same colours in the target's own pixel format for ScalePageArea.
using PresentPalette = std::array<uint32_t, 16>;

// The palette as the graphics surface shows it now, in the colour-vision view in force.
PresentPalette CurrentPresentPalette();

// Converts the page rectangle `rect` (inclusive, clipped to the page by the caller) into `dst`,
// which points at the target pixel of the rectangle's top-left corner; rows of the target are
// `dstPitchBytes` apart.
void ConvertPageRect(const uint8_t* page, const DirtyRect& rect, const PresentPalette& palette,
    int preScaleX, int preScaleY, uint32_t* dst, int dstPitchBytes);

// Paints `area` (relative to the page's area, inside it) of the scaled page into `dst`, which
// points at the target pixel of the area's top-left corner; rows of the target are
// `dstPitchBytes` apart. The palette is in the target's format, which must have 32-bit pixels
// of four 8-bit channels in any order: blending treats every byte alike. `scratch` holds two
// horizontally scaled page rows between calls and grows as needed.
void ScalePageArea(const uint8_t* page, const PresentScale& scale, const PixelRect& area,
    const PresentPalette& palette, uint32_t* dst, int dstPitchBytes,
    std::vector<uint32_t>& scratch);

// The parts of `dirty` where `page` differs from `shown`, the copy of the page last presented,
// as a few rectangles (bands of changed rows, each as wide as its changes), appended to `out`;
// `shown` is brought up to date. Drawing often touches two distant places between presents,
// such as the pointer and a position readout, and often draws what is already there: neither
// should cost the area between or the pixels left as they were.
void FindChangedRects(
    const uint8_t* page, uint8_t* shown, const DirtyRect& dirty, std::vector<DirtyRect>& out);

// The smallest rectangle holding both (either may be empty).
DirtyRect UniteRects(const DirtyRect& a, const DirtyRect& b);

// The page's lit parts: every pixel whose colour in `palette` (as CurrentPresentPalette gives
// it) is not black lies in one of these rectangles, one for each run of rows holding such
// pixels, as wide as those pixels reach. None for a black page.
std::vector<DirtyRect> LitBands(const uint8_t* page, const PresentPalette& palette);

} // namespace kivrel
