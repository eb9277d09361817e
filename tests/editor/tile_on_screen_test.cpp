// Tiles on the screen: where the grid's cells lie, and records written into and packed from a
// page.
#include "editor/screen_layout.h"
#include "platform/graphics.h"
#include "tileset/tilerecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kivrel;

namespace {

using Pixels = std::vector<uint8_t>;

TEST(TileGrid, CellOriginsSpanTheGrid)
{
    struct Case {
        int position, x, y;
    };
    const Case cases[] = {
        { 1, 354, 20 },
        { 2, 395, 20 },
        { 7, 600, 20 },
        { 8, 354, 71 },
        { 9, 395, 71 },
        { 14, 600, 71 },
        { 36, 354, 275 },
        { 42, 600, 275 },
    };
    for (const Case& c : cases) {
        const CellOrigin origin = GridCellOrigin(c.position);
        EXPECT_EQ(origin.x, c.x) << c.position;
        EXPECT_EQ(origin.y, c.y) << c.position;
    }
    // The last cell ends on the screen's right edge and at the grid's bottom, y 314.
    EXPECT_EQ(GridCellOrigin(42).x + kTileSide - 1, 639);
    EXPECT_EQ(GridCellOrigin(42).y + kTileSide - 1, 314);
}

TEST(TileGrid, PointsPickTheCellTheyStandInOrAfter)
{
    struct Case {
        int x, y, position;
    };
    const Case cases[] = {
        { 354, 20, 1 }, // the first cell's corner
        { 393, 59, 1 }, // its far corner
        { 394, 20, 1 }, // the gap to its right
        { 394, 70, 1 }, // and its number below
        { 395, 20, 2 }, { 354, 71, 8 }, { 639, 325, 42 }, // the region's far corner
        { 400, 5, 2 }, // above the grid: its first row
        { 354, 326, 43 }, // below it the rows go on
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridPositionUnder(c.x, c.y), c.position) << c.x << ", " << c.y;
}

class TileOnSurface : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGraphicsState();
        int driver = EGA;
        int mode = EGAHi;
        InitGraph(driver, mode, "");
        ASSERT_EQ(GraphResult(), grOk);
    }
    void TearDown() override
    {
        CloseGraph();
        ResetGraphicsState();
    }

    static int PixelAt(int page, int x, int y) { return PagePixels(page)[y * kScreenWidth + x]; }
};

TEST_F(TileOnSurface, DrawAtOddXChangesExactlyTheTileBlock)
{
    SetFillStyle(SolidFill, 9);
    Bar(340, 90, 410, 150);
    std::vector<uint8_t> records(2 * kTileRecordBytes);
    for (size_t i = 0; i < records.size(); ++i)
        records[i] = uint8_t(i * 13 + 5);
    const std::vector<uint8_t> before(PagePixels(0), PagePixels(0) + kPageBytes);

    // Drawing state that must survive the direct write.
    SetColor(3);
    SetViewPort(10, 10, 200, 200, true);
    SetActivePage(1);
    DrawTileRecord(355, 101, 1, 0, records.data());
    EXPECT_EQ(GetColor(), 3);
    EXPECT_EQ(GetActivePage(), 1);
    const ViewPort view = GetViewSettings();
    EXPECT_EQ(view.x1, 10);
    EXPECT_EQ(view.y2, 200);
    SetViewPort(0, 0, kScreenWidth - 1, kScreenHeight - 1, true);
    SetActivePage(0);

    Pixels expected(kTileSide * kTileSide);
    UnpackRecord(records.data() + kTileRecordBytes, expected.data());
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const bool inside = x >= 355 && x <= 394 && y >= 101 && y <= 140;
            const int want = inside ? expected[size_t((y - 101) * kTileSide + x - 355)]
                                    : before[size_t(y * kScreenWidth + x)];
            ASSERT_EQ(PixelAt(0, x, y), want) << "at " << x << ", " << y;
        }
    }
    EXPECT_EQ(PixelAt(0, 354, 120), 9);
    EXPECT_EQ(PixelAt(0, 395, 120), 9);
    // Page 1 is untouched.
    EXPECT_TRUE(
        std::all_of(PagePixels(1), PagePixels(1) + kPageBytes, [](uint8_t p) { return p == 0; }));

    // Packing the block back from the screen gives the record that was drawn.
    const TileRecord packed = PackTile(355, 101);
    EXPECT_TRUE(std::equal(packed.begin(), packed.end(), records.begin() + kTileRecordBytes));
}

TEST_F(TileOnSurface, ColourZeroIsDrawnNotSkipped)
{
    SetFillStyle(SolidFill, 14);
    Bar(0, 0, 100, 100);
    const TileRecord zeros {};
    DrawTileRecord(8, 8, 0, 0, zeros.data());
    EXPECT_EQ(PixelAt(0, 8, 8), 0);
    EXPECT_EQ(PixelAt(0, 47, 47), 0);
    EXPECT_EQ(PixelAt(0, 48, 47), 14);
    EXPECT_EQ(PackTile(8, 8), zeros);
}

TEST_F(TileOnSurface, PackTileReadsTheEditedTileArea)
{
    // Pixels put one by one at the edited tile's place (2, 21) pack in reading order.
    for (int y = 0; y < kTileSide; ++y) {
        for (int x = 0; x < kTileSide; ++x)
            PutPixel(2 + x, 21 + y, (x + 3 * y) % 16);
    }
    Pixels pixels(kTileSide * kTileSide);
    for (int i = 0; i < kTileSide * kTileSide; ++i)
        pixels[size_t(i)] = uint8_t((i % kTileSide + 3 * (i / kTileSide)) % 16);
    EXPECT_EQ(PackTile(2, 21), PackPixels(pixels.data()));
}

} // namespace
