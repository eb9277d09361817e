#include "tileset/palette.h"

#include <gtest/gtest.h>

using namespace kivrel;

namespace {

TEST(NearestEditorColour, EachEditorColourIsItself)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(NearestEditorColour(EditorColour(i)), i) << i;
}

// Colours off the palette, and where a plain RGB distance would choose otherwise: a bright
// mid blue looks like light blue (9), though its RGB values lie nearer the dark blue (1), and
// a dark teal looks like dark grey (8) rather than the dark green (2) RGB would give.
TEST(NearestEditorColour, ChoosesByLookNotByRgbDistance)
{
    const struct {
        Rgb colour;
        int nearest;
    } cases[] = {
        { { 250, 250, 250 }, 15 },
        { { 40, 40, 40 }, 0 },
        { { 120, 120, 120 }, 8 },
        { { 128, 128, 128 }, 7 },
        { { 255, 128, 0 }, 6 },
        { { 0, 128, 0 }, 10 },
        { { 0, 64, 224 }, 9 },
        { { 0, 64, 64 }, 8 },
        { { 0, 32, 96 }, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestEditorColour(c.colour), c.nearest)
            << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b);
}

} // namespace
