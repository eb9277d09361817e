// Image blocks.
#include "platform/graphics.h"

#include "graphics_test_support.h"

#include <vector>

namespace kivrel {
namespace {

    using testing::GraphicsTest;
    using testing::Row;

    void PaintGradient(int x1, int y1, int x2, int y2)
    {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                PutPixel(x, y, (x * 3 + y * 5) % 16);
    }

    TEST_F(GraphicsTest, ImageSizeIsTheExactBlockSize)
    {
        EXPECT_EQ(ImageSize(0, 0, 39, 39), 4u + 40 * 40);
        EXPECT_EQ(ImageSize(39, 39, 0, 0), ImageSize(0, 0, 39, 39));
        EXPECT_EQ(ImageSize(5, 5, 5, 5), 5u);
        EXPECT_EQ(ImageSize(0, 0, 639, 349), 4u + kPageBytes);
    }

    TEST_F(GraphicsTest, BlocksRoundTripAndClipAtThePageEdge)
    {
        PaintGradient(0, 0, 15, 15);
        std::vector<uint8_t> block(ImageSize(0, 0, 15, 15));
        GetImage(0, 0, 15, 15, block.data());
        PutImage(100, 50, block.data(), CopyPut);
        for (int y = 0; y < 16; ++y)
            ASSERT_EQ(Row(100, 115, 50 + y), Row(0, 15, y)) << "row " << y;

        // Partly off the bottom right corner: only the part on the page is written, and the
        // block must not be read past its end (the sanitizer build checks that).
        PutImage(630, 345, block.data(), CopyPut);
        EXPECT_EQ(Row(630, 639, 345), Row(0, 9, 0));
        EXPECT_EQ(Row(630, 639, 349), Row(0, 9, 4));
        // Off the top left: the block's lower right part lands at the corner.
        PutImage(-10, -12, block.data(), CopyPut);
        EXPECT_EQ(Row(0, 5, 0), Row(10, 15, 12));
        EXPECT_EQ(Row(0, 5, 3), Row(10, 15, 15));
        EXPECT_EQ(GetPixel(6, 4), (6 * 3 + 4 * 5) % 16); // untouched
        // Reading off the page gives 0 for the missing pixels.
        std::vector<uint8_t> edge(ImageSize(638, 0, 641, 0));
        GetImage(638, 0, 641, 0, edge.data());
        PutImage(200, 200, edge.data(), CopyPut);
        EXPECT_EQ(Row(200, 203, 200), Row(638, 639, 0) + "00");
    }

    TEST_F(GraphicsTest, BlocksUseViewportCoordinatesAndXorPutUndoesItself)
    {
        PaintGradient(20, 20, 27, 23);
        SetViewPort(20, 20, 99, 99, true);
        std::vector<uint8_t> block(ImageSize(0, 0, 7, 3));
        GetImage(0, 0, 7, 3, block.data());
        SetViewPort(0, 0, 639, 349, true);
        std::vector<uint8_t> check(block.size());
        GetImage(20, 20, 27, 23, check.data());
        EXPECT_EQ(block, check);

        PaintGradient(40, 40, 50, 50);
        std::vector<uint8_t> before(PagePixels(0), PagePixels(0) + kPageBytes);
        PutImage(42, 41, block.data(), XORPut);
        EXPECT_EQ(GetPixel(42, 41), before[41 * kScreenWidth + 42] ^ block[4]);
        PutImage(42, 41, block.data(), XORPut);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), PagePixels(0)));
    }

} // namespace
} // namespace kivrel
