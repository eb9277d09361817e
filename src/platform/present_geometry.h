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

namespace kivrel {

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

// The window size for --scale N (0: the largest whole N that fits the usable desktop area).
void InitialWindowSize(
    int scale, bool squarePixels, int usableW, int usableH, int& windowW, int& windowH);

// The page pixel under a window point, clamped to the page; answers whether the point lies on
// the page at all (false in the black bars and outside the window).
bool WindowToPage(const PresentLayout& layout, int windowX, int windowY, int& pageX, int& pageY);
// The window point at the centre of a page pixel: WindowToPage maps it back to the same pixel
// whenever a page pixel covers at least one point.
void PageToWindow(const PresentLayout& layout, int pageX, int pageY, int& windowX, int& windowY);

} // namespace kivrel
