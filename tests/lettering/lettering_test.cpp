#include "lettering/lettering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivrel {
namespace {

    constexpr int kSide = 40;

    // A word placed as the lettering command places it, drawn into a 40 x 40 grid of '.' with
    // '#' for each set pixel.
    struct Lettered {
        bool fits = false;
        LetterVariants variants {};
        int width = 0;
        int room = 0;
        std::vector<std::string> grid = std::vector<std::string>(kSide, std::string(kSide, '.'));

        // The columns and rows holding set pixels: {left, right, top, bottom}.
        std::array<int, 4> Bounds() const
        {
            std::array<int, 4> b { kSide, -1, kSide, -1 };
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    if (grid[y][x] == '#')
                        b = { std::min(b[0], x), std::max(b[1], x), std::min(b[2], y),
                            std::max(b[3], y) };
            return b;
        }
    };

    Lettered Letter(const std::string& word, int x, int y, int justify = JustifyLeft,
        int border = 1, TileFont font = SmallFont)
    {
        Lettered result;
        result.variants.fill(GlyphVariant::Normal);
        result.room = LetteringArea(justify, border, x).Room();
        result.fits = WordWidth(word, result.variants, font) <= result.room
            || FitWord(word, result.variants, font, result.room);
        result.width = WordWidth(word, result.variants, font);
        if (result.fits)
            DrawWord(word, result.variants, font, WordPenX(justify, x, result.width), y,
                [&](int px, int py) {
                    ASSERT_TRUE(px >= 0 && px < kSide && py >= 0 && py < kSide);
                    result.grid[py][px] = '#';
                });
        return result;
    }

    TEST(Lettering, AimIsDrawnAsTheSampleGlyphs)
    {
        const Lettered aim = Letter("AIM", 10, 10);
        ASSERT_TRUE(aim.fits);
        // A in columns 10..14, I in 16..18, M in 20..24, rows 10..14; nothing else.
        const char* rows[] = {
            "..#...###.#...#",
            ".#.#...#..##.##",
            ".#.#...#..#.#.#",
            "#####..#..#.#.#",
            "#...#.###.#...#",
        };
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(aim.grid[10 + r].substr(10, 15), rows[r]) << "row " << 10 + r;
        EXPECT_EQ(aim.Bounds(), (std::array<int, 4> { 10, 24, 10, 14 }));
    }

    TEST(Lettering, PlacesOfTheThreeJustifications)
    {
        struct Case {
            const char* word;
            int x;
            int justify;
            std::array<int, 4> bounds;
        } cases[] = {
            { "IT", 10, JustifyLeft, { 10, 18, 10, 14 } }, // I 10..12, T 14..18
            { "AIM", 30, JustifyRight, { 16, 30, 10, 14 } }, // ends in the cursor column
            { "AIM", 8, JustifyCentred, { 15, 29, 10, 14 } }, // 22 - 15 div 2 .. + 14
            { "I M", 33, JustifyCentred, { 16, 27, 10, 14 } }, // even width 12
            { "aim", 10, JustifyLeft, { 10, 24, 10, 14 } },
        };
        for (const Case& c : cases) {
            const Lettered lettered = Letter(c.word, c.x, 10, c.justify);
            ASSERT_TRUE(lettered.fits) << c.word;
            EXPECT_EQ(lettered.Bounds(), c.bounds) << c.word << " justify " << c.justify;
        }
        // Lower case is drawn in capitals.
        EXPECT_EQ(Letter("aim", 10, 10).grid, Letter("AIM", 10, 10).grid);
        const Lettered it = Letter("IT", 10, 10);
        EXPECT_EQ(it.grid[10].substr(10, 9), "###.#####");
        EXPECT_EQ(it.grid[11].substr(10, 9), ".#....#..");
    }

    TEST(Lettering, AreaByJustificationAndBorder)
    {
        struct Case {
            int justify, border, cursorX;
            int left, right, room;
        } cases[] = {
            { JustifyLeft, 0, 5, 5, 38, 34 },
            { JustifyLeft, 1, 6, 6, 37, 32 },
            { JustifyLeft, 1, 39, 39, 37, -1 }, // right of the area
            { JustifyRight, 1, 30, 6, 30, 25 },
            { JustifyRight, 0, 30, 5, 30, 26 },
            { JustifyCentred, 1, 30, 6, 37, 32 }, // the cursor column plays no part
            { JustifyCentred, 0, 6, 5, 38, 34 },
        };
        for (const Case& c : cases) {
            const TextArea area = LetteringArea(c.justify, c.border, c.cursorX);
            EXPECT_EQ(area.left, c.left) << c.justify << " " << c.border << " " << c.cursorX;
            EXPECT_EQ(area.right, c.right) << c.justify << " " << c.border << " " << c.cursorX;
            EXPECT_EQ(area.Room(), c.room) << c.justify << " " << c.border << " " << c.cursorX;
        }
    }

    TEST(Lettering, SqueezeOrder)
    {
        // MAIL is 21 pixels wide. I comes first in the order, L later; M and A are not listed.
        // Small widths: condensed M 5, A 5, I 1, L 4; narrow M 5, A 3, I 1, L 3.
        using V = GlyphVariant;
        struct Case {
            const char* word;
            int room;
            bool fits;
            std::vector<V> variants;
            int width;
        } cases[] = {
            { "MAIL", 21, true, { V::Normal, V::Normal, V::Normal, V::Normal }, 21 },
            { "MAIL", 20, true, { V::Normal, V::Normal, V::Condensed, V::Normal }, 19 },
            { "MAIL", 18, true, { V::Normal, V::Normal, V::Condensed, V::Condensed }, 18 },
            // Not listed: condensed one by one from the left, although M and A gain nothing;
            // then the listed ones go narrow first.
            { "MAIL", 17, true, { V::Condensed, V::Condensed, V::Narrow, V::Narrow }, 17 },
            { "MAIL", 15, true, { V::Narrow, V::Narrow, V::Narrow, V::Narrow }, 15 },
            { "mail", 15, true, { V::Narrow, V::Narrow, V::Narrow, V::Narrow }, 15 },
            { "MAIL", 14, false, { V::Narrow, V::Narrow, V::Narrow, V::Narrow }, 15 },
            // Spaces narrow too, in their turn from the left: 5 + 1 + 3 + 5 + 1 - 1 = 14.
            { "M M", 13, true, { V::Condensed, V::Condensed, V::Normal }, 13 },
            { "M M", 12, true, { V::Narrow, V::Narrow, V::Condensed }, 12 },
            { "", -1, true, {}, -1 }, // the empty word fits wherever nothing is asked
        };
        for (const Case& c : cases) {
            LetterVariants variants;
            variants.fill(V::Normal);
            const bool fits = WordWidth(c.word, variants, SmallFont) <= c.room
                || FitWord(c.word, variants, SmallFont, c.room);
            EXPECT_EQ(fits, c.fits) << c.word << " in " << c.room;
            EXPECT_EQ(
                std::vector<V>(variants.begin(), variants.begin() + c.variants.size()), c.variants)
                << c.word << " in " << c.room;
            EXPECT_EQ(WordWidth(c.word, variants, SmallFont), c.width)
                << c.word << " in " << c.room;
        }
    }

    TEST(Lettering, NoVariantPassesNarrow)
    {
        // A long listed-letters word that cannot fit at all: everything ends narrow, nothing more.
        LetterVariants variants;
        variants.fill(GlyphVariant::Normal);
        const std::string word = "IIEEFFLLHHTTSSBBDDPP";
        EXPECT_FALSE(FitWord(word, variants, LargeFont, 0));
        for (size_t i = 0; i < word.size(); ++i)
            EXPECT_EQ(variants[i], GlyphVariant::Narrow) << i;
    }

    TEST(Lettering, LargeFontAndEmptyWord)
    {
        const Lettered large = Letter("A", 10, 20, JustifyLeft, 1, LargeFont);
        EXPECT_EQ(large.Bounds(), (std::array<int, 4> { 10, 14, 20, 26 }));
        EXPECT_EQ(large.grid[20].substr(10, 5), ".###.");
        EXPECT_EQ(large.grid[24].substr(10, 5), "#####");

        const Lettered empty = Letter("", 10, 10);
        EXPECT_TRUE(empty.fits);
        EXPECT_EQ(empty.width, -1);
        EXPECT_EQ(empty.Bounds()[1], -1); // nothing drawn
    }

} // namespace
} // namespace kivrel
