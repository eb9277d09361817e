#include "lettering/tilefonts.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kivrel {
namespace {

    using enum GlyphVariant;

    constexpr TileFont kFonts[] = { SmallFont, LargeFont };
    constexpr GlyphVariant kVariants[] = { Normal, Condensed, Narrow };

    // The width table written out again, so that a slip in either copy shows.
    const char* const kExpectedWidths[2][3] = {
        {
            "1355551225 5241553555 5555512353 5555555555 3555555555 5555555525 235",
            "1355551225 3231342444 4444412343 4454444444 1344554444 4345555523 234",
            "1354351225 3221331333 3334311333 3433333343 1243543343 3333533423 233",
        },
        {
            "1355551225 5241553555 5555512454 5555555555 3555555555 5555555525 255",
            "1355551225 3241542444 4444412343 4444444444 1344554444 4545555423 234",
            "1355551225 3231332333 3333312333 3433333343 1343553343 3335533323 233",
        },
    };

    std::string Describe(TileFont font, GlyphVariant variant, int code)
    {
        return std::string(font == SmallFont ? "small" : "large") + " variant "
            + std::to_string(static_cast<int>(variant)) + " '" + static_cast<char>(code) + "'";
    }

    std::vector<uint8_t> Rows(TileFont font, GlyphVariant variant, char ch)
    {
        std::vector<uint8_t> rows;
        for (int r = 1; r <= FontRows(font); ++r)
            rows.push_back(GlyphRow(font, variant, ch, r));
        return rows;
    }

    TEST(TileFonts, WidthsMatchTheTableInEveryFontAndVariant)
    {
        for (TileFont font : kFonts) {
            for (GlyphVariant variant : kVariants) {
                std::string digits;
                for (const char* p = kExpectedWidths[font - 1][static_cast<int>(variant) - 1]; *p;
                     ++p) {
                    if (*p != ' ')
                        digits += *p;
                }
                ASSERT_EQ(digits.size(), 63u);
                for (int code = 33; code <= 95; ++code) {
                    EXPECT_EQ(
                        GlyphWidth(font, variant, static_cast<char>(code)), digits[code - 33] - '0')
                        << Describe(font, variant, code);
                }
            }
        }
    }

    TEST(TileFonts, SampleGlyphsAreExact)
    {
        struct Sample {
            TileFont font;
            GlyphVariant variant;
            char ch;
            int width;
            std::vector<uint8_t> rows;
        };
        const Sample samples[] = {
            { SmallFont, Normal, 'A', 5, { 0x04, 0x0A, 0x0A, 0x1F, 0x11 } },
            { SmallFont, Narrow, 'A', 3, { 0x08, 0x14, 0x14, 0x1C, 0x14 } },
            { SmallFont, Normal, 'I', 3, { 0x1C, 0x08, 0x08, 0x08, 0x1C } },
            { SmallFont, Condensed, 'I', 1, { 0x10, 0x10, 0x10, 0x10, 0x10 } },
            { SmallFont, Normal, 'M', 5, { 0x11, 0x1B, 0x15, 0x15, 0x11 } },
            { LargeFont, Normal, 'A', 5, { 0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11 } },
            { LargeFont, Narrow, 'W', 5, { 0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A } },
        };
        for (const Sample& s : samples) {
            EXPECT_EQ(GlyphWidth(s.font, s.variant, s.ch), s.width)
                << Describe(s.font, s.variant, s.ch);
            EXPECT_EQ(Rows(s.font, s.variant, s.ch), s.rows) << Describe(s.font, s.variant, s.ch);
        }
    }

    TEST(TileFonts, EveryGlyphStaysInsideItsWidthAndDrawsSomething)
    {
        for (TileFont font : kFonts) {
            for (GlyphVariant variant : kVariants) {
                for (int code = 33; code <= 95; ++code) {
                    const char ch = static_cast<char>(code);
                    const int width = GlyphWidth(font, variant, ch);
                    ASSERT_GE(width, 1) << Describe(font, variant, code);
                    ASSERT_LE(width, 5) << Describe(font, variant, code);
                    const int allowed = 0x1F & ~((1 << (5 - width)) - 1);
                    int used = 0;
                    for (uint8_t row : Rows(font, variant, ch)) {
                        EXPECT_EQ(row & ~allowed, 0) << Describe(font, variant, code);
                        used |= row;
                    }
                    // The leftmost and the rightmost column both carry ink, so no glyph is
                    // narrower than its width says.
                    EXPECT_TRUE(used & 0x10) << Describe(font, variant, code);
                    EXPECT_TRUE(used & (1 << (5 - width))) << Describe(font, variant, code);
                }
            }
        }
    }

    TEST(TileFonts, RowsOutsideTheGlyphAreEmpty)
    {
        for (GlyphVariant variant : kVariants) {
            EXPECT_EQ(GlyphRow(SmallFont, variant, 'H', 0), 0);
            EXPECT_EQ(GlyphRow(SmallFont, variant, 'H', 6), 0);
            EXPECT_EQ(GlyphRow(LargeFont, variant, 'H', 8), 0);
            EXPECT_NE(GlyphRow(LargeFont, variant, 'H', 7), 0);
        }
        EXPECT_EQ(FontRows(SmallFont), 5);
        EXPECT_EQ(FontRows(LargeFont), 7);
    }

    // Two letters or digits drawn alike in one variant would be unreadable; only the pairs the
    // width table forces together (a one-pixel I and 1) may coincide.
    TEST(TileFonts, LettersAndDigitsAreDistinctWithinAVariant)
    {
        const std::string characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        const std::set<std::pair<char, char>> allowed = { { '1', 'I' } };
        for (TileFont font : kFonts) {
            for (GlyphVariant variant : kVariants) {
                for (size_t i = 0; i < characters.size(); ++i) {
                    for (size_t j = i + 1; j < characters.size(); ++j) {
                        const char a = characters[i], b = characters[j];
                        if (allowed.count({ a, b }))
                            continue;
                        EXPECT_NE(Rows(font, variant, a), Rows(font, variant, b))
                            << Describe(font, variant, a) << " and '" << b << "'";
                    }
                }
            }
        }
    }

    TEST(TileFonts, LowerCaseUsesTheCapitals)
    {
        for (TileFont font : kFonts) {
            for (GlyphVariant variant : kVariants) {
                for (char ch = 'a'; ch <= 'z'; ++ch) {
                    const char upper = static_cast<char>(ch - 'a' + 'A');
                    EXPECT_TRUE(HasGlyph(ch));
                    EXPECT_EQ(GlyphWidth(font, variant, ch), GlyphWidth(font, variant, upper));
                    EXPECT_EQ(Rows(font, variant, ch), Rows(font, variant, upper));
                }
            }
        }
    }

    // Every byte without a glyph (the space, control codes, '`', braces, '|', '~', 127 up)
    // reads as an empty glyph of width 0 and is measured as a space.
    TEST(TileFonts, CharactersWithoutGlyphActAsSpaces)
    {
        for (int code = 0; code < 256; ++code) {
            const char ch = static_cast<char>(code);
            const bool expected = (code >= 33 && code <= 95) || (code >= 'a' && code <= 'z');
            ASSERT_EQ(HasGlyph(ch), expected) << code;
            if (expected)
                continue;
            for (TileFont font : kFonts) {
                for (GlyphVariant variant : kVariants) {
                    EXPECT_EQ(GlyphWidth(font, variant, ch), 0) << code;
                    for (int r = 1; r <= FontRows(font); ++r)
                        EXPECT_EQ(GlyphRow(font, variant, ch, r), 0) << code;
                    const std::string word = std::string("A") + ch + "B";
                    const std::vector<GlyphVariant> variants(3, variant);
                    EXPECT_EQ(WordWidth(word, variants, font), WordWidth("A B", variants, font))
                        << code;
                }
            }
        }
    }

    TEST(TileFonts, SpaceAdvanceShrinksWithTheVariant)
    {
        EXPECT_EQ(SpaceAdvance(Normal), 3);
        EXPECT_EQ(SpaceAdvance(Condensed), 2);
        EXPECT_EQ(SpaceAdvance(Narrow), 1);
    }

    TEST(TileFonts, WordWidth)
    {
        struct Case {
            const char* word;
            std::vector<GlyphVariant> variants;
            TileFont font;
            int width;
        };
        const std::vector<GlyphVariant> normal(20, Normal);
        const Case cases[] = {
            { "IT", normal, SmallFont, 9 }, // 3 + 1 + 5 + 1 - 1
            { "I T", normal, SmallFont, 12 }, // 3 + 1 + 3 + 5 + 1 - 1
            { "it", normal, SmallFont, 9 }, { "i T", normal, SmallFont, 12 },
            { "", normal, SmallFont, -1 }, { "", {}, LargeFont, -1 }, { " ", normal, SmallFont, 2 },
            { "IT ", normal, SmallFont, 12 }, // the trailing space still loses the last gap
            { "A", normal, SmallFont, 5 }, { "<", normal, SmallFont, 3 },
            { "<", normal, LargeFont, 4 }, // the fonts differ in places
            { "IT", { Condensed, Condensed }, SmallFont, 5 }, // 1 + 1 + 3 + 1 - 1
            { "IT", { Narrow, Normal }, SmallFont, 7 }, // each letter its own variant
            { "I T", { Normal, Narrow, Normal }, SmallFont, 10 }, // narrow space is 1
            { "I T", { Normal, Condensed, Normal }, SmallFont, 11 },
            { "MM", { Narrow, Narrow }, LargeFont, 11 }, // M keeps 5 columns
            { "IT", { Condensed }, SmallFont, 7 }, // letters past the variants count as normal
        };
        for (const Case& c : cases)
            EXPECT_EQ(WordWidth(c.word, c.variants, c.font), c.width) << '"' << c.word << '"';
    }

    TEST(TileFonts, WordWidthOfTwentyLettersInEachVariant)
    {
        // A full-length word: 20 M's are 20 * 6 - 1 wide whatever the variant, 20 I's shrink.
        for (GlyphVariant variant : kVariants) {
            const std::vector<GlyphVariant> variants(20, variant);
            EXPECT_EQ(WordWidth(std::string(20, 'M'), variants, SmallFont), 119);
            EXPECT_EQ(WordWidth(std::string(20, 'I'), variants, SmallFont),
                20 * (variant == Normal ? 4 : 2) - 1);
        }
    }

} // namespace
} // namespace kivrel
