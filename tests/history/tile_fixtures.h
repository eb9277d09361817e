// Tiles and changes to them for the history's tests, made the way the drawing tools make them.
#pragma once

#include "history/tile_history.h"

#include <cstdlib>
#include <random>

namespace kivrel::testing {

// The face of a tile: the part the drawing tools change.
constexpr TileRect kFace { 5, 1, 34, 34 };

// A tile with every pixel set from the seed, so that any pixel put back wrongly shows.
inline TilePixels PatternTile(unsigned seed)
{
    std::mt19937 random(seed);
    TilePixels tile;
    for (auto& pixel : tile)
        pixel = uint8_t(random() % 16);
    return tile;
}

inline TilePixels WithPixel(TilePixels tile, int x, int y, int colour)
{
    tile[size_t(y * kHistoryTileSide + x)] = uint8_t(colour);
    return tile;
}

inline TilePixels WithRect(TilePixels tile, const TileRect& rect, int colour)
{
    for (int y = rect.top; y < rect.top + rect.height; ++y)
        for (int x = rect.left; x < rect.left + rect.width; ++x)
            tile[size_t(y * kHistoryTileSide + x)] = uint8_t(colour);
    return tile;
}

// A straight line by Bresenham's steps, as the line tool plots it.
inline TilePixels WithLine(TilePixels tile, int x0, int y0, int x1, int y1, int colour)
{
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        tile[size_t(y0 * kHistoryTileSide + x0)] = uint8_t(colour);
        if (x0 == x1 && y0 == y1)
            break;
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
    return tile;
}

// The outline of a rectangle, as the box tool draws it.
inline TilePixels WithBox(TilePixels tile, const TileRect& rect, int colour)
{
    const int right = rect.left + rect.width - 1, bottom = rect.top + rect.height - 1;
    tile = WithLine(tile, rect.left, rect.top, right, rect.top, colour);
    tile = WithLine(tile, right, rect.top, right, bottom, colour);
    tile = WithLine(tile, right, bottom, rect.left, bottom, colour);
    return WithLine(tile, rect.left, bottom, rect.left, rect.top, colour);
}

} // namespace kivrel::testing
