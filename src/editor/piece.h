// A piece of a picture in the editor's colours: what Copy takes from the tile and Paste floats
// over it. Plain data, so that flips, turns and putting it down can be checked without a screen.
#pragma once

#include "editor/cursor.h"
#include "history/tile_history.h"

#include <cstdint>
#include <vector>

namespace kivrel {

struct Piece {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // colour indices, rows top first

    bool Empty() const { return width <= 0 || height <= 0; }
    uint8_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// An inclusive rectangle of tile pixels with x1 <= x2 and y1 <= y2.
struct TileBox {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int Width() const { return x2 - x1 + 1; }
    int Height() const { return y2 - y1 + 1; }
    bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
    bool operator==(const TileBox&) const = default;
};

// The rectangle with two opposite corners a and b, whichever they are.
TileBox RectFromCorners(Cell a, Cell b);

// Mirrored left to right, top to bottom, or turned a quarter clockwise (width and height swap).
Piece FlipPieceLeftRight(const Piece& piece);
Piece FlipPieceTopBottom(const Piece& piece);
Piece RotatePieceClockwise(const Piece& piece);

// The rectangle's pixels of a tile.
Piece CutPiece(const TilePixels& tile, const TileBox& rect);
// The piece laid on the tile with its top-left pixel at (x, y), anywhere, even partly or wholly
// off the tile: what falls outside is left out. With `transparentZero`, its colour-0 pixels
// leave the tile's own showing. Answers how many tile pixels changed.
int LayPiece(TilePixels& tile, const Piece& piece, int x, int y, bool transparentZero);

} // namespace kivrel
