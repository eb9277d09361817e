// The image label under the canvas and the author line under the grid.
#include "editor/screen_layout.h"
#include "platform/graphics.h"

#include <gtest/gtest.h>

namespace kivrel {
namespace {

    int Count(int x1, int y1, int x2, int y2, int colour)
    {
        int count = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                count += GetPixel(x, y) == colour ? 1 : 0;
        return count;
    }

    class StatusLines : public ::testing::Test {
    protected:
        void SetUp() override
        {
            ResetGraphicsState();
            // Something under the strips, so clearing shows.
            SetFillStyle(SolidFill, 5);
            Bar(0, 285, 639, 349);
        }
    };

    TEST_F(StatusLines, ImageLabelWithTileNumberAndOutline)
    {
        ShowImageLabel("SET1.TIL", 7);
        // "Image: SET1.TIL(7)" has 18 characters: the outline runs to 8 * 18 + 62 = 206.
        EXPECT_EQ(GetPixel(50, 294), 3);
        EXPECT_EQ(GetPixel(206, 312), 3);
        EXPECT_EQ(GetPixel(207, 312), 0);
        EXPECT_EQ(GetPixel(295, 312), 0) << "the strip is cleared to its end";
        EXPECT_EQ(GetPixel(296, 312), 5) << "and no further";
        EXPECT_GT(Count(57, 301, 57 + 8 * 18 - 1, 308, 10), 60) << "green text";
        EXPECT_EQ(Count(57 + 8 * 18, 301, 205, 308, 10), 0) << "ends after 18 characters";
    }

    TEST_F(StatusLines, TileNumberZeroShowsNoParentheses)
    {
        ShowImageLabel("<none>", 0);
        EXPECT_EQ(GetPixel(8 * 13 + 62, 312), 3) << "\"Image: <none>\" has 13 characters";
        EXPECT_EQ(GetPixel(8 * 13 + 63, 312), 0);
    }

    TEST_F(StatusLines, LabelOfThirtyCharactersLeavesTheStripBlank)
    {
        ShowImageLabel("SET1.TIL", 7);
        ShowImageLabel("ABCDEFGHIJKLMNOPQRS.TIL", 3); // 7 + 23 + 3 = 33 characters
        EXPECT_EQ(Count(50, 294, 295, 312, 0), 246 * 19);
        ShowImageLabel("ABCDEFGHIJKLMNOPQR.TIL", 0); // 29 characters: shown
        EXPECT_EQ(GetPixel(8 * 29 + 62, 294), 3);
    }

    TEST_F(StatusLines, AuthorLine)
    {
        ShowAuthorLine("Ann");
        // "Tile Set By: Ann" in white from x 360, 16 characters.
        EXPECT_GT(Count(360, 341, 360 + 8 * 16 - 1, 348, 15), 40);
        EXPECT_EQ(Count(360 + 8 * 16, 340, 639, 349, 0), (639 - 488 + 1) * 10);
        EXPECT_EQ(GetPixel(359, 345), 5);
        ShowAuthorLine("");
        EXPECT_EQ(Count(360, 340, 639, 349, 0), 280 * 10);
    }

} // namespace
} // namespace kivrel
