// Circles, fill patterns and flood fill.
#include "platform/graphics.h"

#include "graphics_test_support.h"

#include <vector>

namespace kivrel {
namespace {

    using testing::Box;
    using testing::GraphicsTest;
    using testing::InkBounds;
    using testing::Row;

    int CountPixels(int colour, int page = 0)
    {
        const uint8_t* pixels = PagePixels(page);
        return static_cast<int>(std::count(pixels, pixels + kPageBytes, colour));
    }

    TEST_F(GraphicsTest, CircleIsAspectCorrectedAndSymmetric)
    {
        struct Case {
            int radius, verticalRadius;
        };
        // Vertical radius = radius * 7750 / 10000, rounded.
        for (Case c : { Case { 9, 7 }, Case { 2, 2 }, Case { 100, 78 }, Case { 150, 116 } }) {
            ClearDevice();
            SetColor(1);
            Circle(320, 175, c.radius);
            DirtyRect box = InkBounds();
            EXPECT_EQ(Box(box.x1, box.y1, box.x2, box.y2),
                Box(320 - c.radius, 175 - c.verticalRadius, 320 + c.radius, 175 + c.verticalRadius))
                << "radius " << c.radius;
            const uint8_t* pixels = PagePixels(0);
            for (int y = box.y1; y <= box.y2; ++y)
                for (int x = box.x1; x <= box.x2; ++x) {
                    int mirrorX = 640 - x, mirrorY = 350 - y;
                    ASSERT_EQ(pixels[y * 640 + x], pixels[y * 640 + mirrorX]) << x << "," << y;
                    ASSERT_EQ(pixels[y * 640 + x], pixels[mirrorY * 640 + x]) << x << "," << y;
                }
        }
        ClearDevice();
        Circle(5, 5, 0);
        EXPECT_EQ(CountPixels(1), 1);
        EXPECT_EQ(GetPixel(5, 5), 1);
    }

    TEST_F(GraphicsTest, CircleOutlineHoldsAFloodFill)
    {
        // The filled-circle tool icon: a circle, then a fill up to the circle's own colour.
        SetColor(1);
        SetFillStyle(SolidFill, 1);
        for (int radius : { 1, 3, 9, 40 }) {
            ClearDevice();
            Circle(122, 162, radius);
            FloodFill(122, 162, 1);
            DirtyRect box = InkBounds();
            EXPECT_EQ(box.x2 - box.x1, 2 * radius) << "radius " << radius;
            EXPECT_EQ(GetPixel(0, 0), 0);
            EXPECT_EQ(GetPixel(122, 162 - radius / 2), 1);
        }
    }

    TEST_F(GraphicsTest, FloodFillStopsAtTheBorderColourOnly)
    {
        SetColor(4);
        Rectangle(0, 0, 7, 4);
        PutPixel(3, 2, 9); // not the border: filled over
        PutPixel(5, 2, 4); // border colour inside: kept, and filled around
        SetFillStyle(SolidFill, 2);
        FloodFill(1, 1, 4);
        EXPECT_EQ(Row(0, 8, 0), "444444440");
        EXPECT_EQ(Row(0, 8, 1), "422222240");
        EXPECT_EQ(Row(0, 8, 2), "422224240");
        EXPECT_EQ(Row(0, 8, 4), "444444440");
        EXPECT_EQ(GetPixel(8, 2), 0);
        // A seed on a border pixel does nothing.
        SetFillStyle(SolidFill, 6);
        FloodFill(0, 0, 4);
        EXPECT_EQ(CountPixels(6), 0);
    }

    TEST_F(GraphicsTest, FloodFillWithPatternAndWithinTheViewport)
    {
        SetViewPort(10, 10, 17, 13, true);
        SetFillStyle(InterleaveFill, 7);
        FloodFill(2, 2, 15); // the whole page is 0: only the viewport may fill
        EXPECT_EQ(Row(8, 19, 9), "000000000000");
        EXPECT_EQ(Row(8, 19, 10), "000077007700"); // rows alternate 0xCC / 0x33 by screen row
        EXPECT_EQ(Row(8, 19, 11), "007700770000");
        EXPECT_EQ(Row(8, 19, 14), "000000000000");
        // Pattern pixels written as 0 count as filled: a second fill of the same area stops.
        SetFillStyle(SolidFill, 3);
        SetViewPort(0, 0, 639, 349, true);
        FloodFill(0, 0, 7);
        EXPECT_EQ(Row(8, 19, 9), "333333333333");
        EXPECT_EQ(Row(8, 19, 10), "333377337733");
    }

    TEST_F(GraphicsTest, FloodFillCoversTheWholePageAndLongMazes)
    {
        SetFillStyle(SolidFill, 3);
        FloodFill(320, 175, 15);
        EXPECT_EQ(CountPixels(3), kPageBytes);

        // A serpentine: walls every other column, open alternately at the top and bottom, so
        // the fill has to wind through the whole page.
        ClearDevice();
        SetColor(15);
        for (int x = 1; x < 640; x += 2) {
            bool openAtTop = (x / 2) % 2 == 1;
            Line(x, openAtTop ? 1 : 0, x, openAtTop ? 349 : 348);
        }
        SetFillStyle(SolidFill, 5);
        FloodFill(0, 349, 15);
        EXPECT_EQ(CountPixels(5) + CountPixels(15), kPageBytes);
        EXPECT_EQ(GetPixel(638, 0), 5);
    }

} // namespace
} // namespace kivrel
