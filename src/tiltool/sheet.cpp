#include "tiltool/sheet.h"

#include "tileset/colour_match.h"

#include <algorithm>
#include <array>

namespace kivrel {

namespace {

    constexpr uint16_t kOpaque = 0xFFFF;

    bool Transparent(const uint16_t* rgba) { return rgba[3] == 0; }

    // What lies between and around tiles: transparent, or the fill colour itself in a picture
    // that lost its transparency.
    bool Fill(const uint16_t* rgba)
    {
        return Transparent(rgba)
            || (rgba[3] == kOpaque && rgba[0] == kFillColour.r * 257
                && rgba[1] == kFillColour.g * 257 && rgba[2] == kFillColour.b * 257);
    }

    std::string Pixel(int x, int y)
    {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }

    // How many cells of `cell` pixels fit `length` exactly with the margin and spacing, or 0.
    int CellsAcross(int length, int cell, const SheetLayout& layout)
    {
        const long inner = long(length) - 2L * layout.margin + layout.spacing;
        const long step = long(cell) + layout.spacing;
        if (inner < step || inner % step != 0)
            return 0;
        return int(inner / step);
    }

} // namespace

std::string ShownColour(const uint16_t* rgba, int bitDepth)
{
    if (bitDepth == 16) {
        return "rgba16(" + std::to_string(rgba[0]) + ", " + std::to_string(rgba[1]) + ", "
            + std::to_string(rgba[2]) + ", " + std::to_string(rgba[3]) + ")";
    }
    static const char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (int i = 0; i < 3; ++i) {
        const unsigned sample = rgba[i] / 257u;
        text += digits[sample >> 4];
        text += digits[sample & 0xF];
    }
    if (rgba[3] != kOpaque)
        text += " with alpha " + std::to_string(rgba[3] / 257u);
    return text;
}

std::string ColourRefusal(const uint16_t* rgba, int bitDepth)
{
    return "has colour " + ShownColour(rgba, bitDepth)
        + (rgba[3] != kOpaque ? ", not fully opaque" : ", not one of the editor's 16 colours");
}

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

std::string CutSheet(const PngRgba& picture, const std::string& name, const SheetLayout& layout,
    std::optional<int> columns, Remap remap, SheetCells& cells)
{
    const int cell = kTileSide * layout.scale;
    const int across = CellsAcross(picture.width, cell, layout);
    const int down = CellsAcross(picture.height, cell, layout);
    const std::string size = std::to_string(picture.width) + " x " + std::to_string(picture.height);
    if (across == 0 || down == 0) {
        return name + ": a picture of " + size + " pixels is not a whole number of "
            + std::to_string(cell) + " x " + std::to_string(cell) + " cells with margin "
            + std::to_string(layout.margin) + " and spacing " + std::to_string(layout.spacing);
    }
    if (columns && *columns != across) {
        return name + ": a picture of " + size + " pixels holds " + std::to_string(across)
            + " columns of cells, not " + std::to_string(*columns);
    }
    SheetGeometry geometry;
    geometry.columns = across;
    geometry.rows = down;
    geometry.cell = cell;
    geometry.width = picture.width;
    geometry.height = picture.height;

    const auto at = [&](int x, int y) {
        return &picture.samples[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
    };
    ColourMatcher mapper(
        remap == Remap::Nearest ? ColourMatcher::Mode::Nearest : ColourMatcher::Mode::Exact);
    cells = SheetCells {};
    for (int index = 0; index < across * down; ++index) {
        const CellOrigin origin = SheetCell(geometry, layout, index);
        bool empty = true;
        for (int y = 0; y < cell && empty; ++y) {
            for (int x = 0; x < cell && empty; ++x)
                empty = Fill(at(origin.x + x, origin.y + y));
        }
        TilePixels tile {};
        if (!empty) {
            for (int y = 0; y < cell; ++y) {
                for (int x = 0; x < cell; ++x) {
                    const uint16_t* rgba = at(origin.x + x, origin.y + y);
                    // A scaled picture repeats each tile pixel over its block exactly.
                    const int blockX = origin.x + x - x % layout.scale;
                    const int blockY = origin.y + y - y % layout.scale;
                    const uint16_t* first = at(blockX, blockY);
                    if (rgba != first && !std::equal(rgba, rgba + 4, first)) {
                        return name + ": " + Pixel(origin.x + x, origin.y + y) + " differs from "
                            + Pixel(blockX, blockY) + ": not a picture scaled by "
                            + std::to_string(layout.scale);
                    }
                    if (rgba != first)
                        continue;
                    const int colour = mapper.Map(rgba, cells.moved);
                    if (colour < 0) {
                        return name + ": " + Pixel(origin.x + x, origin.y + y) + " "
                            + ColourRefusal(rgba, picture.bitDepth) + " (see --remap nearest)";
                    }
                    tile[size_t(y / layout.scale) * kTileSide + size_t(x / layout.scale)]
                        = uint8_t(colour);
                }
            }
        }
        cells.tiles.push_back(tile);
        cells.empty.push_back(empty);
    }
    while (!cells.tiles.empty() && cells.empty.back()) {
        cells.tiles.pop_back();
        cells.empty.pop_back();
    }
    return "";
}

} // namespace kivrel
