// Lines and circles drawn by XOR: which pixels they toggle, and that drawing twice restores.
#include "editor/xor_draw.h"

#include "editor/editor_state.h"
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

namespace kivrel {
namespace {

    using Pixels = std::set<std::pair<int, int>>;

    class XorDrawTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            ResetGraphicsState();
            ResetEditorState();
        }
        void TearDown() override
        {
            ResetGraphicsState();
            ResetEditorState();
        }
    };

    // The pixels a drawing toggled on a black screen.
    template <typename Draw> Pixels Toggled(Draw draw)
    {
        ClearDevice();
        draw();
        Pixels lit;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (GetPixel(x, y) != 0)
                    lit.insert({ x, y });
        return lit;
    }

    TEST(RoundQuotient, HalvesGoAwayFromZero)
    {
        const struct {
            int n, d, rounded;
        } cases[] = { { 1, 2, 1 }, { -1, 2, -1 }, { 3, 2, 2 }, { -3, 2, -2 }, { 2, 7, 0 },
            { 4, 7, 1 }, { -4, 7, -1 }, { 7, -2, -4 }, { 0, 5, 0 }, { 14, 7, 2 } };
        for (const auto& c : cases)
            EXPECT_EQ(RoundQuotient(c.n, c.d), c.rounded) << c.n << "/" << c.d;
    }

    TEST(Aspect, ConvertsAndTruncates)
    {
        EXPECT_EQ(ToAspectX(73), 94);
        EXPECT_EQ(ToAspectX(98), 126);
        EXPECT_EQ(ToAspectY(10), 7);
        EXPECT_EQ(ToAspectY(-10), -7);
    }

    struct LineCase {
        int x1, y1, x2, y2;
        Pixels pixels;
    };

    TEST_F(XorDrawTest, LinePixelsInBothDirections)
    {
        const LineCase cases[] = {
            // y offsets r(2i / 7)
            { 10, 10, 17, 12,
                { { 10, 10 }, { 11, 10 }, { 12, 11 }, { 13, 11 }, { 14, 11 }, { 15, 11 },
                    { 16, 12 }, { 17, 12 } } },
            // Equal extents step in y.
            { 0, 0, 3, 3, { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } } },
            { 5, 5, 5, 5, { { 5, 5 } } },
            // Steep: x offsets r(2i / 5).
            { 0, 0, 2, 5, { { 0, 0 }, { 0, 1 }, { 1, 2 }, { 1, 3 }, { 2, 4 }, { 2, 5 } } },
            // Rising: offsets r(-2i / 4) round -0.5 and -1.5 away from zero.
            { 0, 2, 4, 0, { { 0, 2 }, { 1, 1 }, { 2, 1 }, { 3, 0 }, { 4, 0 } } },
            { 30, 7, 30, 9, { { 30, 7 }, { 30, 8 }, { 30, 9 } } },
        };
        for (const auto& c : cases) {
            EXPECT_EQ(Toggled([&] { XorLine(c.x1, c.y1, c.x2, c.y2, 15); }), c.pixels)
                << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
            EXPECT_EQ(Toggled([&] { XorLine(c.x2, c.y2, c.x1, c.y1, 15); }), c.pixels)
                << "(" << c.x2 << "," << c.y2 << ")-(" << c.x1 << "," << c.y1 << ")";
        }
    }

    std::vector<uint8_t> PatternedScreen()
    {
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                PutPixel(x, y, (x * 7 + y * 3) % 16);
        return { PagePixels(0), PagePixels(0) + kPageBytes };
    }

    bool ScreenIs(const std::vector<uint8_t>& pixels)
    {
        return std::equal(pixels.begin(), pixels.end(), PagePixels(0));
    }

    TEST_F(XorDrawTest, EveryShapeDrawnTwiceRestoresTheScreen)
    {
        const std::vector<uint8_t> before = PatternedScreen();
        editor.currentColour = 15;
        // Circles reaching past the screen's edges as well as inside it.
        const struct {
            int cx, cy, r;
        } circles[] = { { 100, 100, 1 }, { 100, 100, 30 }, { 5, 5, 200 }, { 630, 340, 290 } };
        for (const auto& c : circles) {
            XorCircle(c.cx, c.cy, c.r);
            // The points of a tiny circle fall on each other in pairs and may show nothing.
            if (c.r > 1) {
                EXPECT_FALSE(ScreenIs(before)) << "radius " << c.r << " drew nothing";
            }
            XorCircle(c.cx, c.cy, c.r);
            EXPECT_TRUE(ScreenIs(before)) << "radius " << c.r;
        }
        for (const auto& [x1, y1, x2, y2] : { std::array { 3, 200, 250, 17 },
                 std::array { 251, 221, 51, 22 }, std::array { 60, 60, 61, 100 } }) {
            XorLine(x1, y1, x2, y2, 9);
            EXPECT_FALSE(ScreenIs(before));
            XorLine(x1, y1, x2, y2, 9);
            EXPECT_TRUE(ScreenIs(before))
                << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
        }
    }

    TEST_F(XorDrawTest, CircleIsAspectCorrectedAndInCurrentColour)
    {
        editor.currentColour = 6;
        const Pixels lit = Toggled([] { XorCircle(100, 100, 10); });
        EXPECT_EQ(lit.size(), 36U) << "36 distinct points at radius 10";
        // 0 degrees points down: 10 horizontal pixels are 7 rows; 90 degrees points right.
        EXPECT_TRUE(lit.contains({ 100, 107 }));
        EXPECT_TRUE(lit.contains({ 110, 100 }));
        EXPECT_TRUE(lit.contains({ 100, 93 }));
        EXPECT_TRUE(lit.contains({ 90, 100 }));
        EXPECT_EQ(GetPixel(110, 100), 6);
        EXPECT_TRUE(Toggled([] { XorCircle(100, 100, 0); }).empty());
    }

} // namespace
} // namespace kivrel
