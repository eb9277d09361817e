// Placing a word on a tile: the text area a justification leaves, squeezing a word that is too
// wide into narrower glyph variants, where the pen starts, and the pixels the glyphs set.
//
// Coordinates are tile columns and rows (0..39); the face is columns 5..38. Nothing here draws
// on the screen: DrawWord hands each set pixel to the caller, which owns the tile.
#pragma once

#include "lettering/tilefonts.h"

#include <array>
#include <functional>
#include <span>
#include <string_view>

namespace kivrel {

// A lettering word has at most this many characters.
constexpr int kMaxWordLength = 20;

enum LetteringJustify : int { JustifyLeft = 1, JustifyRight = 2, JustifyCentred = 3 };

// The columns a word may take, inclusive. Room is zero or negative when the cursor lies right of
// the area.
struct TextArea {
    int left = 0;
    int right = 0;
    int Room() const { return right - left + 1; }
};

// The area for a justification (a LetteringJustify), border (1 keeps a column off each side of
// the face, 0 none) and cursor column.
TextArea LetteringArea(int justify, int border, int cursorX);

// The characters whose letters are narrowed before any other, in this order.
constexpr std::string_view shrinkOrder = "I-_=EFLHJTSBDPRUCO0ZG47+";

using LetterVariants = std::array<GlyphVariant, kMaxWordLength>;

// Squeezes the word until WordWidth <= room, raising variants from Normal: first the listed
// characters a class at a time, then the others one by one from the left, to Condensed; then the
// same towards Narrow. Stops at the first state that fits; true when one did. `variants` holds
// one entry per character and is left as the last state tried.
bool FitWord(std::string_view word, std::span<GlyphVariant> variants, TileFont font, int room);

// Where the pen starts for a word `width` pixels wide, so that a left-justified word begins in
// column cursorX, a right-justified one ends there, and a centred one sits on the face's middle.
// The first glyph column is one right of the pen.
int WordPenX(int justify, int cursorX, int width);

// Calls plot(x, y) for every set pixel of the word drawn with its top row at topY and the pen at
// penX: each glyph's columns lie right of the pen, which then moves on by the glyph's width and
// a one-pixel gap; a character without a glyph only moves it by SpaceAdvance. Pixels are not
// clipped: the caller keeps them on its tile.
void DrawWord(std::string_view word, std::span<const GlyphVariant> variants, TileFont font,
    int penX, int topY, const std::function<void(int x, int y)>& plot);

} // namespace kivrel
