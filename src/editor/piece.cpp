#include "editor/piece.h"

#include "tileset/tilerecord.h"

#include <algorithm>

namespace kivrel {

TileBox RectFromCorners(Cell a, Cell b)
{
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y) };
}

namespace {

    // A piece of the given size whose pixel (x, y) is `source(x, y)`.
    template <typename Source> Piece MakePiece(int width, int height, Source source)
    {
        Piece out { width, height, std::vector<uint8_t>(size_t(width) * size_t(height)) };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.pixels[size_t(y) * size_t(width) + size_t(x)] = source(x, y);
        return out;
    }

} // namespace

Piece FlipPieceLeftRight(const Piece& piece)
{
    return MakePiece(
        piece.width, piece.height, [&](int x, int y) { return piece.At(piece.width - 1 - x, y); });
}

Piece FlipPieceTopBottom(const Piece& piece)
{
    return MakePiece(
        piece.width, piece.height, [&](int x, int y) { return piece.At(x, piece.height - 1 - y); });
}

Piece RotatePieceClockwise(const Piece& piece)
{
    // The left column becomes the top row, read from the bottom up.
    return MakePiece(
        piece.height, piece.width, [&](int x, int y) { return piece.At(y, piece.height - 1 - x); });
}

Piece CutPiece(const TilePixels& tile, const TileBox& rect)
{
    return MakePiece(rect.Width(), rect.Height(),
        [&](int x, int y) { return tile[size_t(rect.y1 + y) * kTileSide + size_t(rect.x1 + x)]; });
}

int LayPiece(TilePixels& tile, const Piece& piece, int x, int y, bool transparentZero)
{
    int changed = 0;
    const int fromX = std::max(0, -x), toX = std::min(piece.width, kTileSide - x);
    const int fromY = std::max(0, -y), toY = std::min(piece.height, kTileSide - y);
    for (int py = fromY; py < toY; ++py) {
        for (int px = fromX; px < toX; ++px) {
            const uint8_t colour = piece.At(px, py);
            if (transparentZero && colour == 0)
                continue;
            uint8_t& pixel = tile[size_t(y + py) * kTileSide + size_t(x + px)];
            changed += pixel != colour ? 1 : 0;
            pixel = colour;
        }
    }
    return changed;
}

} // namespace kivrel
