// Where the 640 x 350 page goes in a window, and how window points map back to page pixels.
//
// By default the page fills the largest 4:3 area of the window, as it did on a monitor, so
// circles look round. It is first enlarged by whole factors (nearest neighbour, every page pixel
// the same size) to at least that area, then scaled smoothly to it: sharp edges without uneven
// pixels. With square pixels it is shown at the largest whole multiple that fits. Either way it
// is centred, with black bars around it.
//
// Window coordinates are the window system's points; the drawable ("output") may have more
// pixels than points on high-density screens.
#pragma once

#include <cstdint>
#include <vector>

namespace kivrel {

struct DirtyRect;

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

struct PresentLayout {
    int windowW = 0, windowH = 0; // points
    int outputW = 0, outputH = 0; // pixels
    PixelRect dest; // the page's area, in output pixels
    int preScaleX = 1, preScaleY = 1; // whole factors of the sharp first step
};

// Largest pre-scale factor on either axis; bounds the intermediate picture's memory.
constexpr int kMaxPreScale = 8;

PresentLayout ComputePresentLayout(
    int windowW, int windowH, int outputW, int outputH, bool squarePixels);

// The window size for --scale N: N as asked when it fits the usable desktop area, otherwise
// (and for 0) the largest whole N that fits, at least 1. Answers the scale used.
int InitialWindowSize(
    int scale, bool squarePixels, int usableW, int usableH, int& windowW, int& windowH);

// The page pixel under a window point, clamped to the page; answers whether the point lies on
// the page at all (false in the black bars and outside the window).
bool WindowToPage(const PresentLayout& layout, int windowX, int windowY, int& pageX, int& pageY);
// The window point at the centre of a page pixel: WindowToPage maps it back to the same pixel
// whenever a page pixel covers at least one point.
void PageToWindow(const PresentLayout& layout, int pageX, int pageY, int& windowX, int& windowY);

// How one axis of the page becomes one axis of the page's area: for every output pixel, the two
// page pixels it blends and the weight of the second in 256ths. This is nearest-neighbour
// enlargement by the whole pre-scale factor followed by linear scaling to the output size, folded
// into one lookup so a pixel costs a few table reads and at most one blend.
struct AxisTap {
    uint16_t first = 0;
    uint16_t second = 0;
    uint8_t weight = 0; // 0: the first page pixel alone
};

struct AxisScale {
    std::vector<AxisTap> taps; // one per output pixel of the page's area
    // Per page pixel, the output pixels (relative to the area) whose value depends on it; -1 for
    // a page pixel no output pixel shows (only when the page is shrunk).
    std::vector<int> firstOut, lastOut;
    bool exact = false; // every weight is 0: each output pixel is one page pixel
};

AxisScale ComputeAxisScale(int pageSize, int preScale, int outputSize);

struct PresentScale {
    AxisScale x, y;
};

PresentScale ComputePresentScale(const PresentLayout& layout);

// The output pixels, relative to the page's area (layout.dest), that show any page pixel of
// `changed`: exactly the pixels a present of that change has to redraw. Empty when none does.
PixelRect AffectedOutputArea(const PresentScale& scale, const DirtyRect& changed);

} // namespace kivrel
