// Developer tool: draws every glyph of the tile fonts, enlarged, into one PNG sheet for review.
//
//   kivrel_glyph_sheet [output.png] [scale]
//
// The sheet has three bands of 21 characters. In each band a label row names the characters,
// then come six rows of glyphs: small normal, condensed and narrow, then large normal, condensed
// and narrow, so one character's six glyphs stand in one column. Set pixels are white, clear
// pixels inside the glyph's width dark grey, so the widths show as well. Below the bands every
// variant writes a sample line spaced as WordWidth measures it.
#include "lettering/tilefonts.h"
#include "platform/graphics.h"
#include "platform/present/png.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

using namespace kivrel;

namespace {

enum Colour : uint8_t { Black = 0, Blue = 1, DarkGrey = 8, Yellow = 14, White = 15, LightGrey = 7 };

const Rgb kSheetPalette[16] = {
    { 0, 0, 0 },
    { 0, 0, 170 },
    { 0, 170, 0 },
    { 0, 170, 170 },
    { 170, 0, 0 },
    { 170, 0, 170 },
    { 170, 85, 0 },
    { 170, 170, 170 },
    { 50, 50, 50 },
    { 85, 85, 255 },
    { 85, 255, 85 },
    { 85, 255, 255 },
    { 255, 85, 85 },
    { 255, 85, 255 },
    { 255, 255, 85 },
    { 255, 255, 255 },
};

constexpr int kBandColumns = 21;
constexpr int kBands = GlyphCount / kBandColumns;
constexpr int kLabelWidth = 128; // room for "large condensed" in the 8 x 8 font

struct Sheet {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;

    void Fill(int x, int y, int w, int h, uint8_t colour)
    {
        for (int yy = std::max(y, 0); yy < std::min(y + h, height); ++yy) {
            for (int xx = std::max(x, 0); xx < std::min(x + w, width); ++xx)
                pixels[yy * width + xx] = colour;
        }
    }

    // Text in the surface's 8 x 8 font, each pixel drawn as a block of `zoom` pixels.
    void Text(int x, int y, const std::string& text, int zoom, uint8_t colour)
    {
        ClearDevice();
        SetColor(White);
        OutTextXY(0, 0, text);
        const int w = TextWidth(text), h = TextHeight(text);
        for (int ty = 0; ty < h; ++ty) {
            for (int tx = 0; tx < w; ++tx) {
                if (GetPixel(tx, ty) != 0)
                    Fill(x + tx * zoom, y + ty * zoom, zoom, zoom, colour);
            }
        }
    }

    // One glyph with its clear pixels shown; answers its width.
    int Glyph(int x, int y, TileFont font, GlyphVariant variant, char ch, int scale, bool showClear)
    {
        const int w = GlyphWidth(font, variant, ch);
        for (int r = 1; r <= FontRows(font); ++r) {
            const uint8_t row = GlyphRow(font, variant, ch, r);
            for (int j = 0; j < w; ++j) {
                const bool set = (row & (16 >> j)) != 0;
                if (set || showClear)
                    Fill(x + j * scale, y + (r - 1) * scale, scale, scale, set ? White : DarkGrey);
            }
        }
        return w;
    }
};

struct Row {
    TileFont font;
    GlyphVariant variant;
    const char* name;
};
using enum GlyphVariant;
const Row kRows[] = {
    { SmallFont, Normal, "small normal" },
    { SmallFont, Condensed, "small condensed" },
    { SmallFont, Narrow, "small narrow" },
    { LargeFont, Normal, "large normal" },
    { LargeFont, Condensed, "large condensed" },
    { LargeFont, Narrow, "large narrow" },
};

const char* const kSampleLines[] = {
    "THE QUICK BROWN FOX JUMPS OVER A LAZY DOG.",
    "0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_",
};

// The glyph bands, each a row of the characters' labels and a row of glyphs per font, in a
// grid. Answers the height reached.
int DrawBands(Sheet& sheet, int scale, int cellWidth, int labelRowHeight)
{
    int y = scale;
    for (int band = 0; band < kBands; ++band) {
        const int top = y;
        for (int column = 0; column < kBandColumns; ++column) {
            const char ch = static_cast<char>(FirstGlyphCode + band * kBandColumns + column);
            const int x = kLabelWidth + column * cellWidth;
            sheet.Text(x + scale, y + 4, std::string(1, ch), 2, Yellow);
        }
        y += labelRowHeight;
        for (const Row& row : kRows) {
            sheet.Text(4, y + scale, row.name, 1, LightGrey);
            for (int column = 0; column < kBandColumns; ++column) {
                const char ch = static_cast<char>(FirstGlyphCode + band * kBandColumns + column);
                sheet.Glyph(kLabelWidth + column * cellWidth + scale, y + scale, row.font,
                    row.variant, ch, scale, true);
            }
            y += (FontRows(row.font) + 2) * scale;
        }
        // Grid lines between the columns and under the band.
        for (int column = 0; column <= kBandColumns; ++column)
            sheet.Fill(kLabelWidth + column * cellWidth - 1, top, 1, y - top, Blue);
        sheet.Fill(0, y, sheet.width, 1, Blue);
        y += scale;
    }
    return y;
}

// Sample lines: each glyph placed as the lettering command places it, so the spacing seen
// here is what WordWidth measures. False, having said why, when a sample's drawn width is not
// the measured one.
bool DrawSamples(Sheet& sheet, int y, int sampleScale)
{
    for (const Row& row : kRows) {
        for (const char* line : kSampleLines) {
            const std::string word = line;
            const std::vector<GlyphVariant> variants(word.size(), row.variant);
            int x = kLabelWidth;
            for (char ch : word) {
                if (HasGlyph(ch))
                    x += (sheet.Glyph(
                              x, y + sampleScale, row.font, row.variant, ch, sampleScale, false)
                             + 1)
                        * sampleScale;
                else
                    x += SpaceAdvance(row.variant) * sampleScale;
            }
            const int measured = WordWidth(word, variants, row.font);
            if (x - kLabelWidth != (measured + 1) * sampleScale) {
                std::fprintf(stderr, "%s: sample drawn %d pixels wide, measured %d\n", row.name,
                    (x - kLabelWidth) / sampleScale - 1, measured);
                return false;
            }
            sheet.Text(4, y + sampleScale, row.name, 1, LightGrey);
            y += (FontRows(row.font) + 2) * sampleScale;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string output = argc > 1 ? argv[1] : "glyph_sheet.png";
    const int scale = argc > 2 ? std::atoi(argv[2]) : 6;
    if (scale < 1 || scale > 20) {
        std::fprintf(stderr, "scale must be 1..20\n");
        return 2;
    }

    int driver = EGA, mode = EGAHi;
    InitGraph(driver, mode, "");
    if (GraphResult() != grOk) {
        std::fprintf(stderr, "graphics surface unavailable\n");
        return 1;
    }

    const int cellWidth = 7 * scale;
    const int labelRowHeight = 24;
    const int sampleScale = std::max(1, scale / 2);
    int bandHeight = labelRowHeight;
    for (const Row& row : kRows)
        bandHeight += (FontRows(row.font) + 2) * scale;
    int sampleHeight = 0;
    for (const Row& row : kRows)
        sampleHeight
            += static_cast<int>(std::size(kSampleLines)) * (FontRows(row.font) + 2) * sampleScale;

    Sheet sheet;
    sheet.width = kLabelWidth + kBandColumns * cellWidth + scale;
    sheet.height = kBands * (bandHeight + scale) + sampleHeight + 2 * scale;
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, Black);

    const int y = DrawBands(sheet, scale, cellWidth, labelRowHeight);
    if (!DrawSamples(sheet, y, sampleScale))
        return 1;
    CloseGraph();

    std::string error;
    if (!WriteIndexedPng(
            output, sheet.width, sheet.height, sheet.pixels.data(), kSheetPalette, error)) {
        std::fprintf(stderr, "%s: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    std::printf("%s: %d x %d\n", output.c_str(), sheet.width, sheet.height);
    return 0;
}
