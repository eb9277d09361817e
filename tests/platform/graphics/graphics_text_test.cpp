// Text: sizes, placement under each justification, the current position, both fonts.
#include "platform/graphics.h"

#include "graphics_test_support.h"

namespace kivrel {
namespace {

    using testing::Box;
    using testing::GraphicsTest;
    using testing::InkBounds;
    using testing::Row;

    const std::string kBlock(1, static_cast<char>(219)); // a glyph that fills its whole cell

    TEST_F(GraphicsTest, DefaultFontSizes)
    {
        EXPECT_EQ(TextWidth("Image: "), 56);
        EXPECT_EQ(TextHeight("Image: "), 8);
        EXPECT_EQ(TextWidth(""), 0);
    }

    TEST_F(GraphicsTest, DefaultFontPlacementFollowsTheJustification)
    {
        struct Case {
            int horiz, vert, x, y;
            std::string expected; // the ink's bounding box
        };
        // Two full cells, 16 x 8 pixels.
        for (const Case& c : {
                 Case { LeftText, BottomText, 57, 308, Box(57, 301, 72, 308) },
                 Case { LeftText, TopText, 10, 10, Box(10, 10, 25, 17) },
                 Case { CenterText, BottomText, 374, 69, Box(366, 62, 381, 69) },
                 Case { CenterText, CenterText, 100, 100, Box(92, 96, 107, 103) },
                 Case { RightText, BottomText, 631, 10, Box(615, 3, 630, 10) },
             }) {
            ClearDevice();
            SetTextJustify(c.horiz, c.vert);
            OutTextXY(c.x, c.y, kBlock + kBlock);
            DirtyRect ink = InkBounds();
            EXPECT_EQ(Box(ink.x1, ink.y1, ink.x2, ink.y2), c.expected)
                << "justify " << c.horiz << "/" << c.vert;
        }
    }

    TEST_F(GraphicsTest, DefaultFontGlyphsAreCodePage437LeftmostBitFirst)
    {
        SetColor(14);
        SetTextJustify(LeftText, TopText);
        OutTextXY(0, 0, std::string(1, static_cast<char>(179))); // vertical bar
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(Row(0, 7, y), "000EE000") << "row " << y;
        OutTextXY(8, 0, std::string(1, static_cast<char>(251))); // check mark
        EXPECT_EQ(Row(8, 15, 0), "0000EEEE");
        EXPECT_EQ(Row(8, 15, 4), "EEE0EE00");
        EXPECT_EQ(Row(8, 15, 7), "000EEE00");
    }

    TEST_F(GraphicsTest, OutTextAdvancesOnlyWhenLeftJustified)
    {
        SetTextJustify(LeftText, BottomText);
        MoveTo(20, 30);
        OutText("ab");
        EXPECT_EQ(GetX(), 36);
        EXPECT_EQ(GetY(), 30);
        OutText(kBlock);
        EXPECT_EQ(Row(35, 45, 30), "0FFFFFFFF00");
        SetTextJustify(CenterText, BottomText);
        OutText("ab");
        EXPECT_EQ(GetX(), 44);
    }

    TEST_F(GraphicsTest, TextIsClippedToTheViewport)
    {
        SetTextJustify(LeftText, TopText);
        SetViewPort(10, 10, 13, 14, true);
        OutTextXY(0, 0, kBlock);
        DirtyRect ink = InkBounds();
        EXPECT_EQ(Box(ink.x1, ink.y1, ink.x2, ink.y2), Box(10, 10, 13, 14));
    }

    TEST_F(GraphicsTest, TriplexTitleAndButtonLetterSizes)
    {
        // The title: size 8, centred both ways.
        SetTextStyle(TriplexFont, HorizDir, 8);
        SetTextJustify(CenterText, CenterText);
        OutTextXY(320, 101, "Kivrel");
        DirtyRect ink = InkBounds();
        EXPECT_NEAR(ink.y2 - ink.y1 + 1, 64, 3);
        EXPECT_NEAR(ink.x2 - ink.x1 + 1, 300, 20);
        EXPECT_NEAR((ink.x1 + ink.x2) / 2, 320, 8);
        EXPECT_NEAR((ink.y1 + ink.y2) / 2, 101, 3);
        EXPECT_NEAR(TextWidth("Kivrel"), 300, 10);
        EXPECT_NEAR(TextHeight("Kivrel"), 64, 2);

        // The text tool's icon: "B" at size 2 standing on row 269 inside its 24 x 25 button.
        ClearDevice();
        SetTextStyle(TriplexFont, HorizDir, 2);
        SetTextJustify(LeftText, BottomText);
        OutTextXY(215, 269, "B");
        ink = InkBounds();
        EXPECT_EQ(ink.y2, 269);
        EXPECT_NEAR(ink.y2 - ink.y1 + 1, 17, 1);
        EXPECT_GE(ink.x1, 211);
        EXPECT_LE(ink.x2, 232);
        EXPECT_GE(ink.y1, 251);
    }

    TEST_F(GraphicsTest, TriplexAdvanceMatchesTextWidthAndEveryLetterMoves)
    {
        SetTextStyle(TriplexFont, HorizDir, 2);
        SetTextJustify(LeftText, BottomText);
        MoveTo(10, 100);
        OutText("Tile Editor");
        EXPECT_EQ(GetX(), 10 + TextWidth("Tile Editor"));
        // Every printable letter advances the pen, "J" included.
        for (int code = 33; code < 127; ++code) {
            std::string letter(1, static_cast<char>(code));
            EXPECT_GT(TextWidth(letter), 0) << letter;
        }
        // Two J's side by side do not overprint each other.
        ClearDevice();
        OutTextXY(100, 100, "J");
        DirtyRect one = InkBounds();
        ClearDevice();
        OutTextXY(100, 100, "JJ");
        DirtyRect two = InkBounds();
        EXPECT_GE(two.x2 - two.x1, 2 * (one.x2 - one.x1));
    }

} // namespace
} // namespace kivrel
