// A picture cut into its tiles: the cells the layout finds in it, what lies around and between
// them, and each cell's pixels matched to the editor's colours.
#include "tiltool/sheet.h"

#include "tileset/colour_match.h"

#include <algorithm>
#include <array>

namespace kivrel {

namespace {

    constexpr uint16_t kOpaque = 0xFFFF;
    using Colour = std::array<uint16_t, 4>;

    constexpr Colour kOpaqueFill { kFillColour.r * 257, kFillColour.g * 257, kFillColour.b * 257,
        kOpaque };

    // What lies between and around tiles: transparent, or the fill colour itself in a picture
    // that lost its transparency.
    bool Fill(const uint16_t* rgba)
    {
        return rgba[3] == 0 || std::equal(kOpaqueFill.begin(), kOpaqueFill.end(), rgba);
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

    const uint16_t* At(const PngRgba& picture, int x, int y)
    {
        return &picture.samples[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
    }

    // The margin and spacing, when they are not all transparent or the fill colour: a sheet
    // whose transparency another program flattened (to white, mostly), or one drawn over.
    struct Gaps {
        bool plain = true; // every pixel transparent or the fill colour
        int x = 0; // the first pixel that is neither
        int y = 0;
        Colour colour {}; // its colour
        bool uniform = true; // every pixel around and between the cells has that colour
    };

    Gaps LookBetweenCells(const PngRgba& picture, const SheetLayout& layout, int cell)
    {
        Gaps gaps;
        if (layout.margin == 0 && layout.spacing == 0)
            return gaps;
        // Which columns and rows lie inside a cell.
        const auto inside = [&](int length) {
            std::vector<bool> in(size_t(length), false);
            for (int at = layout.margin; at + cell <= length - layout.margin;
                 at += cell + layout.spacing)
                std::fill_n(in.begin() + at, cell, true);
            return in;
        };
        const std::vector<bool> column = inside(picture.width);
        const std::vector<bool> row = inside(picture.height);
        const uint16_t* first = nullptr;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                if (row[size_t(y)] && column[size_t(x)])
                    continue;
                const uint16_t* rgba = At(picture, x, y);
                if (first == nullptr)
                    first = rgba;
                gaps.uniform = gaps.uniform && std::equal(rgba, rgba + 4, first);
                if (gaps.plain && !Fill(rgba)) {
                    gaps = { false, x, y, { rgba[0], rgba[1], rgba[2], rgba[3] }, gaps.uniform };
                }
                if (!gaps.plain && !gaps.uniform)
                    return gaps;
            }
        }
        return gaps;
    }

    enum class CellKind {
        Tile,
        Empty, // wholly transparent or the fill colour
        OfTheMargin, // wholly the colour of a flattened sheet's margin and spacing
    };

    CellKind Classify(const PngRgba& picture, CellOrigin origin, int cell, const Colour* margin)
    {
        bool empty = true;
        bool ofTheMargin = margin != nullptr;
        for (int y = 0; y < cell && (empty || ofTheMargin); ++y) {
            for (int x = 0; x < cell && (empty || ofTheMargin); ++x) {
                const uint16_t* rgba = At(picture, origin.x + x, origin.y + y);
                empty = empty && Fill(rgba);
                ofTheMargin = ofTheMargin && std::equal(margin->begin(), margin->end(), rgba);
            }
        }
        return empty ? CellKind::Empty : ofTheMargin ? CellKind::OfTheMargin : CellKind::Tile;
    }

    // One cell's tile pixels; "" or why the cell is not a tile in the editor's colours.
    std::string DecodeCell(const PngRgba& picture, CellOrigin origin, const SheetLayout& layout,
        ColourMatcher& matcher, TilePixels& tile, long& moved)
    {
        const int cell = kTileSide * layout.scale;
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                const uint16_t* rgba = At(picture, origin.x + x, origin.y + y);
                // A scaled picture repeats each tile pixel over its block exactly.
                const int blockX = origin.x + x - x % layout.scale;
                const int blockY = origin.y + y - y % layout.scale;
                const uint16_t* first = At(picture, blockX, blockY);
                if (rgba != first && !std::equal(rgba, rgba + 4, first)) {
                    return Pixel(origin.x + x, origin.y + y) + " differs from "
                        + Pixel(blockX, blockY) + ": not a picture scaled by "
                        + std::to_string(layout.scale);
                }
                if (rgba != first)
                    continue;
                const int colour = matcher.Map(rgba, moved);
                if (colour < 0) {
                    return Pixel(origin.x + x, origin.y + y) + " "
                        + ColourRefusal(rgba, picture.bitDepth) + " (see --remap nearest)";
                }
                tile[size_t(y / layout.scale) * kTileSide + size_t(x / layout.scale)]
                    = uint8_t(colour);
            }
        }
        return "";
    }

    std::string GapsNote(const Gaps& gaps, int bitDepth, const std::string& name, int unused)
    {
        if (!gaps.uniform) {
            return name + ": " + Pixel(gaps.x, gaps.y) + " of the margin or spacing has colour "
                + ShownColour(gaps.colour.data(), bitDepth) + ", neither transparent nor "
                + ShownColour(kOpaqueFill.data(), 8);
        }
        std::string note = name + ": the margin and spacing are "
            + ShownColour(gaps.colour.data(), bitDepth)
            + ", not transparent (a picture whose transparency was flattened?)";
        if (unused > 0) {
            note += unused == 1
                ? "; the last cell, wholly that colour, is"
                : "; the last " + std::to_string(unused) + " cells, wholly that colour, are";
            note += " left out as unused";
        }
        return note;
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
    const SheetGeometry geometry { across, down, cell, picture.width, picture.height };

    const Gaps gaps = LookBetweenCells(picture, layout, cell);
    const Colour* margin = gaps.plain || !gaps.uniform ? nullptr : &gaps.colour;
    std::vector<CellKind> kinds;
    kinds.reserve(size_t(across) * size_t(down));
    for (int index = 0; index < across * down; ++index)
        kinds.push_back(Classify(picture, SheetCell(geometry, layout, index), cell, margin));
    // The unused rest of the sheet is left out: empty cells at its end, and in a flattened
    // sheet the cells of the margin's colour that end its last row (never the row's first: an
    // exported sheet has no row without a tile).
    int count = across * down;
    int unused = 0;
    for (; count > 0; --count) {
        const int last = count - 1;
        const bool restOfLastRow = last / across == down - 1 && last % across != 0;
        if (kinds[size_t(last)] == CellKind::OfTheMargin && restOfLastRow)
            ++unused;
        else if (kinds[size_t(last)] != CellKind::Empty)
            break;
    }

    ColourMatcher matcher(
        remap == Remap::Nearest ? ColourMatcher::Mode::Nearest : ColourMatcher::Mode::Exact);
    cells = SheetCells {};
    for (int index = 0; index < count; ++index) {
        const bool empty = kinds[size_t(index)] == CellKind::Empty;
        TilePixels tile {};
        if (!empty) {
            if (std::string problem = DecodeCell(picture, SheetCell(geometry, layout, index),
                    layout, matcher, tile, cells.moved);
                !problem.empty())
                return problem.insert(0, name + ": ");
        }
        cells.tiles.push_back(tile);
        cells.empty.push_back(empty);
    }
    if (!gaps.plain)
        cells.note = GapsNote(gaps, picture.bitDepth, name, unused);
    return "";
}

} // namespace kivrel
