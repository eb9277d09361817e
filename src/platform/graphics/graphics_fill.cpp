// Filled shapes, circles and flood fill.
#include "platform/graphics.h"

#include "platform/graphics/graphics_internal.h"

#include <algorithm>
#include <vector>

namespace kivrel {

namespace gfx {

    int FillColourAt(int x, int y)
    {
        const State& s = S();
        switch (s.fillPattern) {
        case EmptyFill:
            return 0;
        case InterleaveFill: {
            // Rows alternate 0xCC and 0x33; bit 7 is the leftmost pixel of each 8-pixel cell.
            uint8_t row = (y & 1) ? 0x33 : 0xCC;
            return (row >> (7 - (x & 7))) & 1 ? s.fillColour : 0;
        }
        default:
            return s.fillColour;
        }
    }

    void FillRect(const Rect& clip, int x1, int y1, int x2, int y2)
    {
        Rect area = Intersect(
            { std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2) }, clip);
        if (area.Empty())
            return;
        uint8_t* pixels = ActivePixels();
        bool uniform = S().fillPattern != InterleaveFill;
        int colour = FillColourAt(0, 0);
        for (int y = area.y1; y <= area.y2; ++y) {
            uint8_t* row = pixels + y * kScreenWidth;
            if (uniform) {
                std::fill(row + area.x1, row + area.x2 + 1, static_cast<uint8_t>(colour));
            } else {
                for (int x = area.x1; x <= area.x2; ++x)
                    row[x] = static_cast<uint8_t>(FillColourAt(x, y));
            }
        }
        MarkDirty(S().activePage, area);
    }

} // namespace gfx

using namespace gfx;

void Bar(int x1, int y1, int x2, int y2)
{
    FillRect(ClipRect(), ScreenX(x1), ScreenY(y1), ScreenX(x2), ScreenY(y2));
}

void Circle(int x, int y, int radius)
{
    if (radius < 0)
        return;
    int cx = ScreenX(x), cy = ScreenY(y);
    int xAsp = 0, yAsp = 0;
    GetAspectRatio(xAsp, yAsp);
    // Pixels are taller than wide: the vertical radius shrinks by the aspect ratio, rounded.
    long long rx = radius;
    long long ry = (static_cast<long long>(radius) * xAsp + yAsp / 2) / yAsp;
    Rect clip = ClipRect();
    int colour = S().colour;
    MarkDirty(S().activePage,
        Intersect({ static_cast<int>(cx - rx), static_cast<int>(cy - ry), static_cast<int>(cx + rx),
                      static_cast<int>(cy + ry) },
            clip));
    auto plot4 = [&](long long px, long long py) {
        Plot(clip, static_cast<int>(cx + px), static_cast<int>(cy + py), colour, false);
        Plot(clip, static_cast<int>(cx - px), static_cast<int>(cy + py), colour, false);
        Plot(clip, static_cast<int>(cx + px), static_cast<int>(cy - py), colour, false);
        Plot(clip, static_cast<int>(cx - px), static_cast<int>(cy - py), colour, false);
    };
    if (ry == 0) {
        for (long long px = 0; px <= rx; ++px)
            plot4(px, 0);
        return;
    }
    // Midpoint ellipse, in integers scaled by 4 to keep the half-pixel decision points exact.
    long long rx2 = rx * rx, ry2 = ry * ry;
    long long px = 0, py = ry;
    // Region 1: slope above -1, step in x.
    long long d = 4 * ry2 - 4 * rx2 * ry + rx2;
    while (ry2 * px <= rx2 * py) {
        plot4(px, py);
        if (d < 0) {
            d += 4 * ry2 * (2 * px + 3);
        } else {
            d += 4 * ry2 * (2 * px + 3) - 8 * rx2 * (py - 1);
            --py;
        }
        ++px;
    }
    // Region 2: slope below -1, step in y.
    d = ry2 * (2 * px + 1) * (2 * px + 1) + 4 * rx2 * (py - 1) * (py - 1) - 4 * rx2 * ry2;
    while (py >= 0) {
        plot4(px, py);
        if (d > 0) {
            d += 4 * rx2 * (3 - 2 * py);
        } else {
            d += 8 * ry2 * (px + 1) + 4 * rx2 * (3 - 2 * py);
            ++px;
        }
        --py;
    }
}

void FloodFill(int x, int y, int border)
{
    Rect clip = ClipRect();
    int sx = ScreenX(x), sy = ScreenY(y);
    if (clip.Empty() || !clip.Contains(sx, sy))
        return;
    uint8_t* pixels = ActivePixels();
    auto open = [&](int px, int py) { return pixels[py * kScreenWidth + px] != border; };
    if (!open(sx, sy))
        return;

    // The fill may write the border colour or leave pixels as they were (patterns), so
    // reached pixels are remembered apart from the picture. Scanline fill with an explicit
    // stack of seeds: bounded memory whatever the shape.
    std::vector<uint8_t> reached(kPageBytes, 0);
    std::vector<std::pair<int, int>> seeds;
    seeds.emplace_back(sx, sy);
    Rect touched { sx, sy, sx, sy };
    while (!seeds.empty()) {
        auto [seedX, seedY] = seeds.back();
        seeds.pop_back();
        int row = seedY * kScreenWidth;
        if (reached[row + seedX] || !open(seedX, seedY))
            continue;
        int left = seedX, right = seedX;
        while (left > clip.x1 && open(left - 1, seedY) && !reached[row + left - 1])
            --left;
        while (right < clip.x2 && open(right + 1, seedY) && !reached[row + right + 1])
            ++right;
        for (int px = left; px <= right; ++px) {
            reached[row + px] = 1;
            pixels[row + px] = static_cast<uint8_t>(FillColourAt(px, seedY));
        }
        touched = { std::min(touched.x1, left), std::min(touched.y1, seedY),
            std::max(touched.x2, right), std::max(touched.y2, seedY) };
        // One seed per run of open, unreached pixels in the rows above and below.
        for (int ny : { seedY - 1, seedY + 1 }) {
            if (ny < clip.y1 || ny > clip.y2)
                continue;
            int nrow = ny * kScreenWidth;
            bool inRun = false;
            for (int px = left; px <= right; ++px) {
                bool candidate = open(px, ny) && !reached[nrow + px];
                if (candidate && !inRun)
                    seeds.emplace_back(px, ny);
                inRun = candidate;
            }
        }
    }
    MarkDirty(S().activePage, touched);
}

} // namespace kivrel
