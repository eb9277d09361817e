// Font data compiled into the program by the build-time generator (tools/fontgen.cpp).
// Private to the graphics surface.
#pragma once

#include <cstdint>

namespace kivrel {

// 8 x 8 bitmap font, code page 437: eight rows a glyph, most significant bit leftmost.
extern const uint8_t kBitmapFont8x8[256][8];

// Stroked roman triplex font for codes 32..127. Coordinates are font units, y growing
// downwards; capitals reach from kTriplexCapTop to kTriplexBaseline.
constexpr int kTriplexFirstCode = 32;
constexpr int kTriplexGlyphCount = 96;
constexpr int kTriplexCapTop = -12;
constexpr int kTriplexBaseline = 9;
constexpr int8_t kPenUp = -128; // a point whose x is kPenUp lifts the pen

struct StrokePoint {
    int8_t x, y;
};
struct StrokeGlyph {
    int8_t left, right; // bearings: the glyph advances by right - left
    uint16_t first, count; // its points in kTriplexPoints
};
extern const StrokeGlyph kTriplexGlyphs[kTriplexGlyphCount];
extern const StrokePoint kTriplexPoints[];

} // namespace kivrel
