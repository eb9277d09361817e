#include "editor/tile_area.h"

#include "editor/canvas.h"
#include "tileset/tilerecord.h"

namespace kivrel {

namespace {

    bool InFace(int x, int y)
    {
        return x >= kFaceLeft && x <= kFaceRight && y >= kFaceTop && y <= kFaceBottom;
    }

    size_t At(int x, int y) { return size_t(y) * kTileSide + size_t(x); }

    constexpr Cell kNeighbours[] = { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 } };

} // namespace

TileMask FaceAreaOf(const TilePixels& tile, Cell seed)
{
    TileMask mask(size_t(kTileSide) * kTileSide, 0);
    if (!InFace(seed.x, seed.y))
        return mask;
    const uint8_t colour = tile[At(seed.x, seed.y)];
    // The face has 1,156 pixels: a plain stack of them is small and needs no care for depth.
    std::vector<Cell> stack { seed };
    mask[At(seed.x, seed.y)] = 1;
    while (!stack.empty()) {
        const Cell cell = stack.back();
        stack.pop_back();
        for (const Cell step : kNeighbours) {
            const int x = cell.x + step.x, y = cell.y + step.y;
            if (InFace(x, y) && mask[At(x, y)] == 0 && tile[At(x, y)] == colour) {
                mask[At(x, y)] = 1;
                stack.push_back({ x, y });
            }
        }
    }
    return mask;
}

std::vector<Cell> OutlinePixels(const TilePixels& tile, Cell seed, OutlineSide side)
{
    std::vector<Cell> pixels;
    if (!InFace(seed.x, seed.y))
        return pixels;
    const TileMask area = FaceAreaOf(tile, seed);
    auto inArea = [&](int x, int y) { return InFace(x, y) && area[At(x, y)] != 0; };
    for (int y = kFaceTop; y <= kFaceBottom; ++y) {
        for (int x = kFaceLeft; x <= kFaceRight; ++x) {
            // Outside: a pixel out of the area beside it; inside: one of it beside the rest.
            const bool wanted = side == OutlineSide::Outside ? !inArea(x, y) : inArea(x, y);
            if (!wanted)
                continue;
            bool edge = false;
            for (const Cell step : kNeighbours)
                edge = edge || inArea(x + step.x, y + step.y) == (side == OutlineSide::Outside);
            if (edge)
                pixels.push_back({ x, y });
        }
    }
    return pixels;
}

} // namespace kivrel
