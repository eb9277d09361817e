// Shared state and helpers of the graphics surface's source files. Private to platform/.
#pragma once

#include "platform/graphics.h"
#include "platform/present/colour_vision.h"

#include <array>
#include <cstdint>

namespace kivrel::gfx {

// A screen rectangle, both corners included; empty when x2 < x1 or y2 < y1.
struct Rect {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    bool Empty() const { return x2 < x1 || y2 < y1; }
    bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

Rect Intersect(const Rect& a, const Rect& b);
constexpr Rect kPageRect { 0, 0, kScreenWidth - 1, kScreenHeight - 1 };

struct State {
    std::array<std::array<uint8_t, kPageBytes>, kPageCount> pages {};
    std::array<int, 16> palette {};
    bool active = false;
    int result = grOk;
    int colour = 15;
    int fillPattern = SolidFill;
    int fillColour = 15;
    int writeMode = CopyPut;
    ViewPort viewPort;
    int cpX = 0, cpY = 0; // current position, viewport-relative
    TextSettings text;
    int activePage = 0;
    int visualPage = 0;
    DirtyRect dirty;
    ColourVision vision = ColourVision::Normal; // how the visual page is shown
    uint32_t shownColours = 0; // counts the changes of palette and vision
};

State& S();

// The part of the active page that drawing may change: the viewport with clipping on,
// otherwise the whole page.
Rect ClipRect();
// Screen coordinates of a viewport-relative point.
inline int ScreenX(int x) { return S().viewPort.x1 + x; }
inline int ScreenY(int y) { return S().viewPort.y1 + y; }

// Grows the visual page's dirty rectangle when `page` is the visual page. Screen coordinates;
// the caller passes at least the area it changed (clipping to the page happens here).
void MarkDirty(int page, Rect area);

inline uint8_t* ActivePixels() { return S().pages[S().activePage].data(); }

// Writes one pixel in screen coordinates if it lies inside `clip`.
inline void Plot(const Rect& clip, int x, int y, int colour, bool xorMode)
{
    if (!clip.Contains(x, y))
        return;
    uint8_t& pixel = ActivePixels()[y * kScreenWidth + x];
    pixel = static_cast<uint8_t>(xorMode ? (pixel ^ colour) : colour) & 0x0F;
}

// The colour the fill style gives the screen pixel (x, y): the fill colour where the pattern
// bit is set, the background 0 elsewhere. The pattern is anchored to the screen.
int FillColourAt(int x, int y);

// A Bresenham line in screen coordinates, both ends included, clipped to `clip`. The same
// pixels come out whichever end is given first.
void RasterLine(const Rect& clip, int x1, int y1, int x2, int y2, int colour, bool xorMode);

// Fills a screen rectangle (corners in any order) with the fill style, clipped to `clip`.
void FillRect(const Rect& clip, int x1, int y1, int x2, int y2);

} // namespace kivrel::gfx
