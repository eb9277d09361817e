#include "platform/present/icon.h"

#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace kivrel {
namespace {

    std::string HexAt(const std::vector<uint8_t>& rgba, int size, int x, int y)
    {
        const uint8_t* p = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
        if (p[3] == 0)
            return "none";
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", p[0], p[1], p[2]);
        return text;
    }

    // Sample points in design units (0..64): outside the tile, on the face, on the K's stem,
    // on the tile's side.
    TEST(Icon, EverySizeShowsTheTileAndTheLetter)
    {
        for (const int size : { 16, 32, 48, 64, 128, 256 }) {
            SCOPED_TRACE(size);
            const auto rgba = DrawIconRgba(size);
            ASSERT_EQ(rgba.size(), size_t(size) * size_t(size) * 4);
            auto at = [&](double ux, double uy) {
                return HexAt(rgba, size, int(ux * size / 64), int(uy * size / 64));
            };
            EXPECT_EQ(at(0.5, 0.5), "none");
            EXPECT_EQ(at(63.5, 63.5), "none");
            EXPECT_EQ(at(63.5, 0.5), "none");
            EXPECT_EQ(at(57, 47), "#ffffff");
            EXPECT_EQ(at(27, 27), "#aa0000");
            EXPECT_EQ(at(8, 40), "#aaaaaa");
        }
    }

    TEST(Icon, SizesOutsideTheRangeAreClamped)
    {
        EXPECT_EQ(DrawIconRgba(4).size(), size_t(16 * 16 * 4));
        EXPECT_EQ(DrawIconRgba(1000).size(), size_t(256 * 256 * 4));
    }

    // The window draws the icon while the editor may already have drawn its screen.
    TEST(Icon, DrawingLeavesTheSurfaceAsItWas)
    {
        ResetGraphicsState();
        for (int page = 0; page < kPageCount; ++page) {
            SetActivePage(page);
            for (int y = 0; y < kScreenHeight; ++y)
                for (int x = 0; x < kScreenWidth; ++x)
                    PutPixel(x, y, (x * 3 + y + page) % 16);
        }
        SetActivePage(0);
        TakeVisualDirty();
        SetViewPort(10, 20, 300, 200, true);
        SetColor(5);
        SetFillStyle(InterleaveFill, 9);
        SetWriteMode(XORPut);
        MoveTo(7, 8);
        const std::vector<uint8_t> page0(PagePixels(0), PagePixels(0) + kPageBytes);
        const std::vector<uint8_t> page1(PagePixels(1), PagePixels(1) + kPageBytes);

        DrawIconRgba(256);

        EXPECT_TRUE(std::equal(page0.begin(), page0.end(), PagePixels(0)));
        EXPECT_TRUE(std::equal(page1.begin(), page1.end(), PagePixels(1)));
        EXPECT_TRUE(TakeVisualDirty().Empty());
        EXPECT_EQ(GetColor(), 5);
        EXPECT_EQ(GetActivePage(), 0);
        EXPECT_EQ(GetX(), 7);
        EXPECT_EQ(GetY(), 8);
        const ViewPort vp = GetViewSettings();
        EXPECT_EQ(vp.x1, 10);
        EXPECT_EQ(vp.y2, 200);
        // XOR still applies to lines: a line drawn twice leaves the screen as it was.
        const int before = GetPixel(0, 0);
        Line(0, 0, 0, 0);
        EXPECT_EQ(GetPixel(0, 0), before ^ 5);
        ResetGraphicsState();
    }

    // The SVG and the PNGs are one drawing: the SVG fills exactly the colours the raster shows.
    TEST(Icon, SvgHasTheRasterColours)
    {
        const std::string svg = IconSvg();
        EXPECT_NE(svg.find("viewBox=\"0 0 64 64\""), std::string::npos);
        std::set<std::string> svgColours;
        const std::regex fill("fill=\"(#[0-9a-f]{6})\"");
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), fill);
             it != std::sregex_iterator(); ++it)
            svgColours.insert((*it)[1]);

        std::set<std::string> rasterColours;
        const auto rgba = DrawIconRgba(256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                rasterColours.insert(HexAt(rgba, 256, x, y));
        rasterColours.erase("none");
        EXPECT_EQ(svgColours, rasterColours);
    }

} // namespace
} // namespace kivrel
