// Text in the two built-in fonts.
//
// Placement at (x, y) under the justification in force:
//  - horizontally the text's left edge is x (left), x - width / 2 (centre) or x - width
//    (right), width being TextWidth;
//  - vertically, "bottom" puts the text's base line on row y: for the 8 x 8 font its cell's
//    bottom row, for the stroked font the line the capitals stand on (descenders go below).
//    "Top" puts the top of the cell, or of the capitals, on row y; "centre" puts the middle
//    there (top = y - height / 2).
// The stroked font is scaled to 3/8 pixel per font unit per size step, so its capitals are
// TextHeight = 21 units * 3 * size / 8 pixels tall (16 at size 2, 63 at size 8). Text always
// writes its colour, whatever the write mode, and is clipped like any drawing.
#include "platform/graphics.h"

#include "platform/graphics/font_tables.h"
#include "platform/graphics/graphics_internal.h"

#include <algorithm>

namespace kivrel {

using namespace gfx;

namespace {

    constexpr int kMaxCharSize = 10;
    constexpr int kTriplexCapUnits = kTriplexBaseline - kTriplexCapTop;

    // units * 3 * size / 8, to the nearest pixel, halves away from zero.
    int ScaleUnits(int units, int size)
    {
        int numerator = units * 3 * size;
        return numerator >= 0 ? (numerator + 4) / 8 : -((-numerator + 4) / 8);
    }

    const StrokeGlyph* TriplexGlyph(unsigned char code)
    {
        int index = code - kTriplexFirstCode;
        return (index >= 0 && index < kTriplexGlyphCount) ? &kTriplexGlyphs[index] : nullptr;
    }

    int TriplexUnits(const std::string& text)
    {
        int units = 0;
        for (unsigned char code : text)
            if (const StrokeGlyph* glyph = TriplexGlyph(code))
                units += glyph->right - glyph->left;
        return units;
    }

    int LeftEdge(int x, int width)
    {
        switch (S().text.horiz) {
        case CenterText:
            return x - width / 2;
        case RightText:
            return x - width;
        default:
            return x;
        }
    }

    // The top row of the 8 x 8 cell, or the stroked font's base line, for text at row y.
    int AnchorRow(int y, int height, bool stroked)
    {
        switch (S().text.vert) {
        case TopText:
            return stroked ? y + height : y;
        case CenterText:
            return stroked ? y + height / 2 : y - height / 2;
        default:
            return stroked ? y : y - height + 1;
        }
    }

    void DrawBitmapText(int left, int top, const std::string& text)
    {
        const int size = S().text.charSize;
        const int colour = S().colour;
        Rect clip = ClipRect();
        int x = left;
        for (unsigned char code : text) {
            for (int row = 0; row < 8; ++row) {
                uint8_t bits = kBitmapFont8x8[code][row];
                for (int column = 0; column < 8; ++column) {
                    if (!(bits & (0x80 >> column)))
                        continue;
                    for (int dy = 0; dy < size; ++dy)
                        for (int dx = 0; dx < size; ++dx)
                            Plot(
                                clip, x + column * size + dx, top + row * size + dy, colour, false);
                }
            }
            x += 8 * size;
        }
        MarkDirty(S().activePage, Intersect({ left, top, x - 1, top + 8 * size - 1 }, clip));
    }

    void DrawStrokedText(int left, int baseline, const std::string& text)
    {
        const int size = S().text.charSize;
        const int colour = S().colour;
        Rect clip = ClipRect();
        int penUnits = 0;
        for (unsigned char code : text) {
            const StrokeGlyph* glyph = TriplexGlyph(code);
            if (glyph == nullptr)
                continue;
            bool penDown = false;
            int lastX = 0, lastY = 0;
            for (int i = 0; i < glyph->count; ++i) {
                const StrokePoint& point = kTriplexPoints[glyph->first + i];
                if (point.x == kPenUp) {
                    penDown = false;
                    continue;
                }
                int px = left + ScaleUnits(penUnits + point.x - glyph->left, size);
                int py = baseline + ScaleUnits(point.y - kTriplexBaseline, size);
                if (penDown)
                    RasterLine(clip, lastX, lastY, px, py, colour, false);
                lastX = px;
                lastY = py;
                penDown = true;
            }
            penUnits += glyph->right - glyph->left;
        }
    }

} // namespace

void SetTextStyle(int font, int /*direction*/, int charSize)
{
    if (font != DefaultFont && font != TriplexFont) {
        S().result = grInvalidFontNum;
        return;
    }
    // Only horizontal text exists here.
    S().text.font = font;
    S().text.direction = HorizDir;
    S().text.charSize = std::clamp(charSize, 1, kMaxCharSize);
}

void SetTextJustify(int horiz, int vert)
{
    if (horiz < LeftText || horiz > RightText || vert < BottomText || vert > TopText) {
        S().result = grError;
        return;
    }
    S().text.horiz = horiz;
    S().text.vert = vert;
}

void GetTextSettings(TextSettings& settings) { settings = S().text; }

int TextWidth(const std::string& text)
{
    const TextSettings& t = S().text;
    if (t.font == TriplexFont)
        return ScaleUnits(TriplexUnits(text), t.charSize);
    return static_cast<int>(text.size()) * 8 * t.charSize;
}

int TextHeight(const std::string& /*text*/)
{
    const TextSettings& t = S().text;
    if (t.font == TriplexFont)
        return ScaleUnits(kTriplexCapUnits, t.charSize);
    return 8 * t.charSize;
}

void OutTextXY(int x, int y, const std::string& text)
{
    bool stroked = S().text.font == TriplexFont;
    int left = LeftEdge(ScreenX(x), TextWidth(text));
    int anchor = AnchorRow(ScreenY(y), TextHeight(text), stroked);
    if (stroked)
        DrawStrokedText(left, anchor, text);
    else
        DrawBitmapText(left, anchor, text);
}

void OutText(const std::string& text)
{
    OutTextXY(S().cpX, S().cpY, text);
    if (S().text.horiz == LeftText)
        S().cpX += TextWidth(text);
}

} // namespace kivrel
