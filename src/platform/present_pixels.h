// Turning the visual page's colour indices into 32-bit pixels for the display.
//
// Only changed rectangles are converted, and each page pixel becomes a preScaleX x preScaleY
// block at once (the sharp first step of the scaling, see present_geometry.h), so a pointer move
// costs a few hundred pixels, not the whole page.
#pragma once

#include "platform/graphics.h"

#include <array>
#include <cstdint>

namespace kivrel {

// Colour index to 0xAARRGGBB, opaque.
using PresentPalette = std::array<uint32_t, 16>;

// The palette as the graphics surface shows it now.
PresentPalette CurrentPresentPalette();

// Converts the page rectangle `rect` (inclusive, clipped to the page by the caller) into `dst`,
// which points at the target pixel of the rectangle's top-left corner; rows of the target are
// `dstPitchBytes` apart.
void ConvertPageRect(const uint8_t* page, const DirtyRect& rect, const PresentPalette& palette,
    int preScaleX, int preScaleY, uint32_t* dst, int dstPitchBytes);

// The smallest rectangle holding both (either may be empty).
DirtyRect UniteRects(const DirtyRect& a, const DirtyRect& b);

} // namespace kivrel
