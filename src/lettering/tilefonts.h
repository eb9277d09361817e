// The two pixel fonts that lettering writes onto a tile, and how wide a word comes out.
//
// Each font holds glyphs for the character codes 33 ('!') to 95 ('_') in three width variants.
// A glyph row is a byte whose bit 4 is the leftmost column; a glyph of width w uses bits 4 down
// to 5 - w only. Characters are looked up after upper-casing, so 'a'..'z' share the capitals'
// glyphs.
//
// Characters without a glyph: the space, and every byte that is still outside 33..95 after
// upper-casing (control codes, '`', '{', '|', '}', '~', 127..255). All of them are treated as a
// space: HasGlyph is false, GlyphWidth is 0, every GlyphRow is 0, and WordWidth counts them
// with SpaceAdvance. Whoever draws a word must likewise advance by SpaceAdvance for every
// character where HasGlyph is false, so that measuring and drawing agree.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kivrel {

enum TileFont { SmallFont = 1, LargeFont = 2 };
enum class GlyphVariant { Normal = 1, Condensed = 2, Narrow = 3 };

constexpr int FirstGlyphCode = 33;
constexpr int LastGlyphCode = 95;
constexpr int GlyphCount = LastGlyphCode - FirstGlyphCode + 1;

// Rows in a glyph of the font: 5 for the small font, 7 for the large one (0 for no such font).
int FontRows(TileFont font);

// True when the upper-cased character has a glyph of its own.
bool HasGlyph(char ch);

// Width in pixels (1..5) of the upper-cased character's glyph; 0 when it has none or when the
// font or variant is not one of the enumerated values.
int GlyphWidth(TileFont font, GlyphVariant variant, char ch);

// Row r (1 = top) of the upper-cased character's glyph; 0 when there is no such glyph or row.
uint8_t GlyphRow(TileFont font, GlyphVariant variant, char ch, int r);

// Pen advance for a space: 3, 2 or 1 pixels for the normal, condensed and narrow variants.
int SpaceAdvance(GlyphVariant variant);

// Width of the word in pixels when each character is drawn in its own variant: the glyphs plus
// a one-pixel gap after each, spaces by SpaceAdvance, less the gap after the last character
// (taken off even when the word ends in a space). The empty word measures -1. A character
// beyond the end of `variants` counts as Normal.
int WordWidth(std::string_view word, std::span<const GlyphVariant> variants, TileFont font);

} // namespace kivrel
