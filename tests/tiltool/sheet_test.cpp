// Tile lists and sheets: composing and cutting for a range of layouts, and what a cut refuses.
#include "tileset/palette.h"
#include "tiltool/sheet.h"
#include "tiltool/tile_list.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kivrel {
namespace {

    TEST(TileList, ParsesPositionsAndRangesInTheGivenOrder)
    {
        const std::pair<std::string, std::vector<int>> good[] = {
            { "1", { 1 } },
            { "42", { 42 } },
            { "1-3,7", { 1, 2, 3, 7 } },
            { "9,2-3", { 9, 2, 3 } },
            { "5-5", { 5 } },
        };
        for (const auto& [text, expected] : good) {
            std::vector<int> positions;
            EXPECT_EQ(ParseTileList(text, positions), "") << text;
            EXPECT_EQ(positions, expected) << text;
        }
        const std::pair<std::string, std::string> bad[] = {
            { "", "\"\" is not a position" },
            { "0", "\"0\" is not a position" },
            { "43", "\"43\" is not a position" },
            { "1,", "\"\" is not a position" },
            { "1-", "\"1-\" is not a position" },
            { "-3", "\"-3\" is not a position" },
            { "a", "\"a\" is not a position" },
            { "+1", "\"+1\" is not a position" },
            { "5-3", "range 5-3 runs backwards" },
            { "1-4,3", "tile 3 named twice" },
        };
        for (const auto& [text, says] : bad) {
            std::vector<int> positions;
            const std::string problem = ParseTileList(text, positions);
            EXPECT_NE(problem.find(says), std::string::npos) << text << ": " << problem;
        }
        EXPECT_EQ(TileListText({ 1, 2, 3, 7, 9, 10 }), "1-3, 7, 9-10");
    }

    // Tiles each different: pixel i of tile t is (i * 7 + t * 3 + i / 40) % 16.
    std::vector<TilePixels> Tiles(int count)
    {
        std::vector<TilePixels> tiles(static_cast<size_t>(count));
        for (int t = 0; t < count; ++t) {
            for (int i = 0; i < 1600; ++i)
                tiles[size_t(t)][size_t(i)] = uint8_t((i * 7 + t * 3 + i / 40) % 16);
        }
        return tiles;
    }

    // Indices as a picture: the editor's colours, the fill transparent.
    PngRgba Picture(const std::vector<uint8_t>& indices, const SheetGeometry& geometry)
    {
        PngRgba picture;
        picture.width = geometry.width;
        picture.height = geometry.height;
        for (const uint8_t index : indices) {
            const Rgb c = index == kFillIndex ? kFillColour : EditorColour(index);
            const uint16_t alpha = index == kFillIndex ? 0 : 0xFFFF;
            picture.samples.insert(picture.samples.end(),
                { uint16_t(c.r * 257), uint16_t(c.g * 257), uint16_t(c.b * 257), alpha });
        }
        return picture;
    }

    TEST(Sheet, GeometryFollowsColumnsMarginSpacingAndScale)
    {
        const struct {
            int count;
            SheetLayout layout;
            int columns, rows, width, height;
        } cases[] = {
            { 42, {}, 7, 6, 280, 240 },
            { 1, {}, 1, 1, 40, 40 },
            { 10, { 4, 2, 3, 1 }, 4, 3, 2 * 2 + 4 * 40 + 3 * 3, 2 * 2 + 3 * 40 + 2 * 3 },
            { 3, { 7, 0, 0, 2 }, 3, 1, 240, 80 },
            { 8, { 8, 1, 0, 3 }, 8, 1, 2 + 8 * 120, 2 + 120 },
        };
        for (const auto& c : cases) {
            const SheetGeometry g = PlanSheet(c.count, c.layout);
            EXPECT_EQ(g.columns, c.columns) << c.count;
            EXPECT_EQ(g.rows, c.rows) << c.count;
            EXPECT_EQ(g.width, c.width) << c.count;
            EXPECT_EQ(g.height, c.height) << c.count;
        }
        const SheetLayout layout { 4, 2, 3, 1 };
        const SheetGeometry g = PlanSheet(10, layout);
        EXPECT_EQ(SheetCell(g, layout, 5).x, 2 + 43);
        EXPECT_EQ(SheetCell(g, layout, 5).y, 2 + 43);
    }

    // A PNG side holds 16384 pixels: a sheet is checked against that as planned, with a hint
    // that fits the side that is too long.
    TEST(Sheet, ASheetLongerThanAPngSideIsRefusedWithAWayOut)
    {
        const struct {
            int count;
            SheetLayout layout;
            const char* says; // "" for a sheet that fits
        } cases[] = {
            { 42, { 7, 0, 0, 16 }, "" },
            { 25, { 1, 192, 0, 16 }, "" }, // 1024 x 16384 exactly
            { 42, { 1, 0, 0, 16 },
                "a sheet of 640 x 26880 pixels is too large: a side may be at most 16384 pixels "
                "(try more --columns, or a smaller --scale, --margin or --spacing)" },
            { 26, { 26, 0, 0, 16 }, "16640 x 640 pixels is too large" },
            { 26, { 26, 0, 0, 16 }, "(try fewer --columns, or a smaller" },
        };
        for (const auto& c : cases) {
            const std::string problem = SheetSizeProblem(PlanSheet(c.count, c.layout));
            if (*c.says == '\0')
                EXPECT_EQ(problem, "") << c.count << " tiles, " << c.layout.columns << " across";
            else
                EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        }
    }

    TEST(Sheet, CuttingWhatWasComposedGivesTheTilesBack)
    {
        const SheetLayout layouts[]
            = { {}, { 4, 2, 3, 1 }, { 5, 0, 1, 2 }, { 1, 3, 0, 1 }, { 7, 1, 1, 3 } };
        for (const int count : { 1, 10, 42 }) {
            const std::vector<TilePixels> tiles = Tiles(count);
            for (const SheetLayout& layout : layouts) {
                const SheetGeometry geometry = PlanSheet(count, layout);
                const std::vector<uint8_t> sheet = ComposeSheet(tiles, layout, geometry);
                SheetCells cells;
                ASSERT_EQ(CutSheet(Picture(sheet, geometry), "s.png", layout, geometry.columns,
                              Remap::Exact, cells),
                    "");
                EXPECT_EQ(cells.tiles, tiles) << count << " tiles, " << layout.columns;
                EXPECT_EQ(cells.moved, 0);
                EXPECT_EQ(cells.note, "");
                for (const bool empty : cells.empty)
                    EXPECT_FALSE(empty);
            }
        }
    }

    TEST(Sheet, EmptyCellsAreMarkedInsideAndDroppedAtTheEnd)
    {
        const SheetLayout layout { 3, 0, 0, 1 };
        std::vector<TilePixels> tiles = Tiles(4);
        tiles[1].fill(kFillIndex); // a transparent cell between two tiles
        const SheetGeometry geometry = PlanSheet(4, layout); // 3 x 2 cells, 2 unused at the end
        SheetCells cells;
        PngRgba picture = Picture(ComposeSheet(tiles, layout, geometry), geometry);
        ASSERT_EQ(CutSheet(picture, "s.png", layout, std::nullopt, Remap::Exact, cells), "");
        EXPECT_EQ(cells.tiles.size(), 4u);
        EXPECT_EQ(cells.empty, (std::vector<bool> { false, true, false, false }));

        // The same with its transparency flattened: the fill colour, opaque, is empty too.
        for (size_t i = 3; i < picture.samples.size(); i += 4)
            picture.samples[i] = 0xFFFF;
        ASSERT_EQ(CutSheet(picture, "s.png", layout, std::nullopt, Remap::Exact, cells), "");
        EXPECT_EQ(cells.empty, (std::vector<bool> { false, true, false, false }));
    }

    // Every pixel of the fill, transparent, painted opaque in one colour, as a program that
    // flattens a picture onto a background does.
    void Flatten(PngRgba& picture, const std::array<uint16_t, 4>& onto)
    {
        for (size_t i = 0; i < picture.samples.size(); i += 4) {
            if (picture.samples[i + 3] == 0)
                std::copy(onto.begin(), onto.end(), picture.samples.begin() + long(i));
        }
    }

    TEST(Sheet, AFlattenedSheetIsToldAndTheRestOfItsLastRowLeftOut)
    {
        constexpr uint16_t kFull = 0xFFFF;
        const SheetLayout layout { 3, 2, 1, 1 };
        std::vector<TilePixels> tiles = Tiles(4); // 3 x 2 cells, the last two unused
        tiles[3].fill(15); // a white tile opens the last row: a tile all the same
        const SheetGeometry geometry = PlanSheet(4, layout);
        const PngRgba exported = Picture(ComposeSheet(tiles, layout, geometry), geometry);
        const struct {
            std::array<uint16_t, 4> onto;
            Remap remap;
        } flattenings[] = {
            { { kFull, kFull, kFull, kFull }, Remap::Exact }, // white, one of the 16
            { { 0xFAFA, 0xFAFA, 0xFAFA, kFull }, Remap::Exact }, // none of the 16
            { { 0xFAFA, 0xFAFA, 0xFAFA, kFull }, Remap::Nearest },
        };
        for (const auto& f : flattenings) {
            PngRgba picture = exported;
            Flatten(picture, f.onto);
            SheetCells cells;
            ASSERT_EQ(CutSheet(picture, "s.png", layout, 3, f.remap, cells), "");
            ASSERT_EQ(cells.tiles.size(), tiles.size());
            EXPECT_EQ(cells.tiles, tiles);
            EXPECT_EQ(cells.empty, std::vector<bool>(4, false));
            EXPECT_EQ(cells.moved, 0);
            const std::string colour = f.onto[0] == kFull ? "#ffffff" : "#fafafa";
            EXPECT_EQ(cells.note,
                "s.png: the margin and spacing are " + colour
                    + ", not transparent (a picture whose transparency was flattened?); the last "
                      "2 cells, wholly that colour, are left out as unused");
        }

        // One unused cell, and none: the note says what was left out, if anything.
        const std::string flattened = "s.png: the margin and spacing are #ffffff, not "
                                      "transparent (a picture whose transparency was flattened?)";
        const std::pair<int, std::string> counts[] = {
            { 5, flattened + "; the last cell, wholly that colour, is left out as unused" },
            { 6, flattened },
        };
        for (const auto& [count, note] : counts) {
            const SheetGeometry g = PlanSheet(count, layout);
            PngRgba picture = Picture(ComposeSheet(Tiles(count), layout, g), g);
            Flatten(picture, { kFull, kFull, kFull, kFull });
            SheetCells cells;
            ASSERT_EQ(CutSheet(picture, "s.png", layout, 3, Remap::Exact, cells), "");
            ASSERT_EQ(cells.tiles.size(), size_t(count));
            EXPECT_EQ(cells.tiles, Tiles(count));
            EXPECT_EQ(cells.note, note);
        }
    }

    TEST(Sheet, AMarginOfMixedColoursIsToldAndNothingLeftOut)
    {
        const SheetLayout layout { 3, 1, 2, 1 };
        std::vector<TilePixels> tiles = Tiles(2);
        const SheetGeometry geometry = PlanSheet(2, layout); // 2 x 1: no unused cell
        PngRgba picture = Picture(ComposeSheet(tiles, layout, geometry), geometry);
        const size_t spacing = (5 * size_t(geometry.width) + 42) * 4; // pixel (42, 5)
        std::copy_n((std::array<uint16_t, 4> { 0xAAAA, 0, 0, 0xFFFF }).begin(), 4,
            picture.samples.begin() + long(spacing));
        SheetCells cells;
        ASSERT_EQ(CutSheet(picture, "s.png", layout, std::nullopt, Remap::Exact, cells), "");
        EXPECT_EQ(cells.tiles, tiles);
        EXPECT_EQ(cells.note,
            "s.png: pixel (42, 5) of the margin or spacing has colour #aa0000, neither "
            "transparent nor #800080");
    }

    TEST(Sheet, NearestColoursAreCountedAndExactOnesRefused)
    {
        const SheetLayout layout;
        const SheetGeometry geometry = PlanSheet(1, layout);
        std::vector<TilePixels> tiles(1);
        tiles[0].fill(7);
        PngRgba picture = Picture(ComposeSheet(tiles, layout, geometry), geometry);
        // Two pixels near white, one fully transparent.
        for (const int i : { 41, 42 }) {
            for (int k = 0; k < 3; ++k)
                picture.samples[size_t(i) * 4 + size_t(k)] = 250 * 257;
        }
        picture.samples[size_t(1599 * 4 + 3)] = 0;

        SheetCells cells;
        EXPECT_EQ(CutSheet(picture, "s.png", layout, std::nullopt, Remap::Exact, cells),
            "s.png: pixel (1, 1) has colour #fafafa, not one of the editor's 16 colours (see "
            "--remap nearest)");
        ASSERT_EQ(CutSheet(picture, "s.png", layout, std::nullopt, Remap::Nearest, cells), "");
        EXPECT_EQ(cells.moved, 3);
        EXPECT_EQ(cells.tiles[0][41], 15);
        EXPECT_EQ(cells.tiles[0][42], 15);
        EXPECT_EQ(cells.tiles[0][1599], 0);
        EXPECT_EQ(cells.tiles[0][40], 7);
    }

    // 8-bit colours as #rrggbb, 16-bit ones sample by sample, the alpha where it is not full.
    TEST(Sheet, RefusedColoursAreShownAsTheFileHoldsThem)
    {
        const struct {
            std::array<uint16_t, 4> rgba;
            int bitDepth;
            const char* says;
        } cases[] = {
            { { 0xA7A7, 0, 0x5858, 0xFFFF }, 8,
                "has colour #a70058, not one of the editor's 16 colours" },
            { { 0, 0, 0, 0x8080 }, 8, "has colour #000000 with alpha 128, not fully opaque" },
            { { 42878, 0, 22657, 0xFFFF }, 16,
                "has colour rgba16(42878, 0, 22657, 65535), not one of the editor's 16 colours" },
            { { 0xFFFF, 0xFFFF, 0xFFFF, 0 }, 16,
                "has colour rgba16(65535, 65535, 65535, 0), not fully opaque" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(ColourRefusal(c.rgba.data(), c.bitDepth), c.says);
    }

    TEST(Sheet, CutsRefuseWrongSizesColumnsAndUnevenScaling)
    {
        const SheetLayout plain;
        PngRgba picture = Picture(std::vector<uint8_t>(81 * 40, 0), { 2, 1, 40, 81, 40 });
        SheetCells cells;
        EXPECT_EQ(CutSheet(picture, "s.png", plain, std::nullopt, Remap::Exact, cells),
            "s.png: a picture of 81 x 40 pixels is not a whole number of 40 x 40 cells with "
            "margin 0 and spacing 0");
        // 81 pixels are two cells with a one-pixel gap.
        const SheetLayout spaced { 7, 0, 1, 1 };
        EXPECT_EQ(CutSheet(picture, "s.png", spaced, std::nullopt, Remap::Exact, cells), "");
        EXPECT_EQ(CutSheet(picture, "s.png", spaced, 3, Remap::Exact, cells),
            "s.png: a picture of 81 x 40 pixels holds 2 columns of cells, not 3");

        const SheetLayout doubled { 7, 0, 0, 2 };
        const SheetGeometry geometry = PlanSheet(1, doubled);
        picture = Picture(ComposeSheet(Tiles(1), doubled, geometry), geometry);
        EXPECT_EQ(CutSheet(picture, "s.png", doubled, std::nullopt, Remap::Exact, cells), "");
        picture.samples[size_t((3 * 80 + 5) * 4)] ^= 0x0101; // pixel (5, 3) leaves its block
        EXPECT_EQ(CutSheet(picture, "s.png", doubled, std::nullopt, Remap::Exact, cells),
            "s.png: pixel (5, 3) differs from pixel (4, 2): not a picture scaled by 2");
    }

} // namespace
} // namespace kivrel
