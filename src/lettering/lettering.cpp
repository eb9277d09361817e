#include "lettering/lettering.h"

#include <algorithm>
#include <cctype>

namespace kivrel {

namespace {

    // The face's columns and its middle: a centred word of width W starts at 22 - (W div 2).
    constexpr int kFaceLeft = 5;
    constexpr int kFaceRight = 38;
    constexpr int kCentrePen = 21;

    char UpperCase(char ch)
    {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }

    GlyphVariant Raised(GlyphVariant variant)
    {
        return static_cast<GlyphVariant>(static_cast<int>(variant) + 1);
    }

    bool Fits(
        std::string_view word, std::span<const GlyphVariant> variants, TileFont font, int room)
    {
        return WordWidth(word, variants, font) <= room;
    }

} // namespace

TextArea LetteringArea(int justify, int border, int cursorX)
{
    switch (justify) {
    case JustifyRight:
        return { kFaceLeft + border, cursorX };
    case JustifyCentred:
        return { kFaceLeft + border, kFaceRight - border };
    default:
        return { cursorX, kFaceRight - border };
    }
}

bool FitWord(std::string_view word, std::span<GlyphVariant> variants, TileFont font, int room)
{
    const size_t length = std::min(word.size(), variants.size());
    bool fitted = false;
    for (int limit = static_cast<int>(GlyphVariant::Condensed);
         !fitted && limit <= static_cast<int>(GlyphVariant::Narrow); ++limit) {
        // The listed characters first, a class at a time. Each pass raises every one of them
        // once, so after the second pass they are narrow and no further.
        for (size_t j = 0; j < shrinkOrder.size() && !fitted; ++j) {
            for (size_t m = 0; m < length; ++m)
                if (UpperCase(word[m]) == shrinkOrder[j])
                    variants[m] = Raised(variants[m]);
            fitted = Fits(word, variants, font, room);
        }
        // Then every character below the pass's limit, spaces included, from the left.
        for (size_t m = 0; m < length && !fitted; ++m) {
            if (static_cast<int>(variants[m]) < limit) {
                variants[m] = Raised(variants[m]);
                fitted = Fits(word, variants, font, room);
            }
        }
    }
    return fitted;
}

int WordPenX(int justify, int cursorX, int width)
{
    switch (justify) {
    case JustifyRight:
        return cursorX - width;
    case JustifyCentred:
        return kCentrePen - width / 2;
    default:
        return cursorX - 1;
    }
}

void DrawWord(std::string_view word, std::span<const GlyphVariant> variants, TileFont font,
    int penX, int topY, const std::function<void(int x, int y)>& plot)
{
    const int rows = FontRows(font);
    int x0 = penX;
    for (size_t i = 0; i < word.size(); ++i) {
        const char ch = word[i];
        const GlyphVariant variant = i < variants.size() ? variants[i] : GlyphVariant::Normal;
        if (!HasGlyph(ch)) {
            x0 += SpaceAdvance(variant);
            continue;
        }
        const int w = GlyphWidth(font, variant, ch);
        for (int r = 1; r <= rows; ++r) {
            const uint8_t bits = GlyphRow(font, variant, ch, r);
            for (int j = 1; j <= w; ++j)
                if ((bits >> (5 - j)) & 1)
                    plot(x0 + j, topY - 1 + r);
        }
        x0 += w + 1;
    }
}

} // namespace kivrel
