#include "tiltool/sheet.h"

#include <algorithm>
#include <array>

namespace kivrel {

SheetGeometry PlanSheet(int count, const SheetLayout& layout)
{
    SheetGeometry geometry;
    geometry.columns = std::max(1, std::min(layout.columns, count));
    geometry.rows = (count + geometry.columns - 1) / geometry.columns;
    geometry.cell = kTileSide * layout.scale;
    geometry.width = 2 * layout.margin + geometry.columns * geometry.cell
        + (geometry.columns - 1) * layout.spacing;
    geometry.height
        = 2 * layout.margin + geometry.rows * geometry.cell + (geometry.rows - 1) * layout.spacing;
    return geometry;
}

std::string SheetSizeProblem(const SheetGeometry& geometry)
{
    const bool wide = geometry.width > kPngMaxSide;
    const bool tall = geometry.height > kPngMaxSide;
    if (!wide && !tall)
        return "";
    // 42 tiles are never too many both ways at once.
    return "a sheet of " + std::to_string(geometry.width) + " x " + std::to_string(geometry.height)
        + " pixels is too large: a side may be at most " + std::to_string(kPngMaxSide)
        + " pixels (try " + (wide ? "fewer" : "more")
        + " --columns, or a smaller --scale, --margin or --spacing)";
}

CellOrigin SheetCell(const SheetGeometry& geometry, const SheetLayout& layout, int index)
{
    const int column = index % geometry.columns;
    const int row = index / geometry.columns;
    return { layout.margin + column * (geometry.cell + layout.spacing),
        layout.margin + row * (geometry.cell + layout.spacing) };
}

std::vector<uint8_t> ComposeSheet(
    const std::vector<TilePixels>& tiles, const SheetLayout& layout, const SheetGeometry& geometry)
{
    std::vector<uint8_t> sheet(size_t(geometry.width) * size_t(geometry.height), kFillIndex);
    const int scale = layout.scale;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const CellOrigin origin = SheetCell(geometry, layout, int(i));
        for (int y = 0; y < geometry.cell; ++y) {
            const uint8_t* source = tiles[i].data() + (y / scale) * kTileSide;
            uint8_t* row
                = sheet.data() + size_t(origin.y + y) * size_t(geometry.width) + size_t(origin.x);
            if (scale == 1) {
                std::copy_n(source, kTileSide, row);
            } else {
                for (int x = 0; x < geometry.cell; ++x)
                    row[x] = source[x / scale];
            }
        }
    }
    return sheet;
}

} // namespace kivrel
