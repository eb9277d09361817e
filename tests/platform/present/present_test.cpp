#include "platform/graphics.h"
#include "platform/present/present_geometry.h"
#include "platform/present/present_pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace kivrel {
namespace {

    TEST(PresentLayout, DestinationAndPreScale)
    {
        struct Case {
            const char* name;
            int windowW, windowH, outputW, outputH;
            bool square;
            PixelRect dest;
            int preX, preY;
        };
        const Case cases[] = {
            { "4:3 at scale 1", 640, 480, 640, 480, false, { 0, 0, 640, 480 }, 1, 2 },
            { "4:3 at scale 2", 1280, 960, 1280, 960, false, { 0, 0, 1280, 960 }, 2, 3 },
            { "wide window: bars left and right", 1000, 480, 1000, 480, false, { 180, 0, 640, 480 },
                1, 2 },
            { "tall window: bars above and below", 640, 700, 640, 700, false, { 0, 110, 640, 480 },
                1, 2 },
            { "high density: sizes from the output", 640, 480, 1280, 960, false,
                { 0, 0, 1280, 960 }, 2, 3 },
            { "smaller than the page", 320, 240, 320, 240, false, { 0, 0, 320, 240 }, 1, 1 },
            { "pre-scale is bounded", 7680, 5760, 7680, 5760, false, { 0, 0, 7680, 5760 }, 8, 8 },
            { "square pixels, exact", 640, 350, 640, 350, true, { 0, 0, 640, 350 }, 1, 1 },
            { "square pixels, whole multiple centred", 1300, 800, 1300, 800, true,
                { 10, 50, 1280, 700 }, 2, 2 },
            { "square pixels in a 4:3 window", 1280, 960, 1280, 960, true, { 0, 130, 1280, 700 }, 2,
                2 },
            { "square pixels, too small: shrunk", 320, 350, 320, 350, true, { 0, 87, 320, 175 }, 1,
                1 },
        };
        for (const Case& c : cases) {
            const PresentLayout layout
                = ComputePresentLayout(c.windowW, c.windowH, c.outputW, c.outputH, c.square);
            EXPECT_EQ(layout.dest, c.dest) << c.name;
            EXPECT_EQ(layout.preScaleX, c.preX) << c.name;
            EXPECT_EQ(layout.preScaleY, c.preY) << c.name;
        }
    }

    TEST(PresentLayout, InitialWindowSize)
    {
        struct Case {
            int scale;
            bool square;
            int usableW, usableH, w, h, used;
        };
        const Case cases[] = {
            { 1, false, 1920, 1080, 640, 480, 1 }, { 2, true, 1920, 1080, 1280, 700, 2 },
            { 3, false, 800, 600, 640, 480, 1 }, // too large for the desktop: reduced
            { 8, true, 1920, 1080, 1280, 700, 2 }, { 0, false, 1280, 1024, 1280, 960, 2 },
            { 0, false, 800, 600, 640, 480, 1 }, { 0, false, 3840, 2160, 2560, 1920, 4 },
            { 0, true, 1920, 1080, 1280, 700, 2 },
            { 0, false, 400, 300, 640, 480, 1 }, // never below scale 1
        };
        for (const Case& c : cases) {
            int w = 0;
            int h = 0;
            EXPECT_EQ(InitialWindowSize(c.scale, c.square, c.usableW, c.usableH, w, h), c.used)
                << c.scale << " " << c.usableW;
            EXPECT_EQ(w, c.w) << c.scale << " " << c.usableW;
            EXPECT_EQ(h, c.h) << c.scale << " " << c.usableW;
        }
    }

    TEST(PresentLayout, WindowPointsToPagePixels)
    {
        struct Case {
            const char* name;
            int windowW, windowH, outputW, outputH;
            int wx, wy, px, py;
            bool inside;
        };
        const Case cases[] = {
            { "top-left", 640, 480, 640, 480, 0, 0, 0, 0, true },
            { "bottom-right", 640, 480, 640, 480, 639, 479, 639, 349, true },
            { "stretched rows", 640, 480, 640, 480, 100, 240, 100, 175, true },
            { "left bar", 1000, 480, 1000, 480, 179, 10, 0, 7, false },
            { "first column after the bar", 1000, 480, 1000, 480, 180, 10, 0, 7, true },
            { "right bar", 1000, 480, 1000, 480, 820, 10, 639, 7, false },
            { "outside the window", 640, 480, 640, 480, -5, 600, 0, 349, false },
            { "high density", 640, 480, 1280, 960, 320, 240, 320, 175, true },
        };
        for (const Case& c : cases) {
            const PresentLayout layout
                = ComputePresentLayout(c.windowW, c.windowH, c.outputW, c.outputH, false);
            int px = -1;
            int py = -1;
            EXPECT_EQ(WindowToPage(layout, c.wx, c.wy, px, py), c.inside) << c.name;
            EXPECT_EQ(px, c.px) << c.name;
            EXPECT_EQ(py, c.py) << c.name;
        }
    }

    // Warping the pointer to a page pixel and reading it back must land on the same pixel,
    // or the pointer would creep each time the program sets the mouse position.
    TEST(PresentLayout, PageToWindowRoundTrips)
    {
        struct Case {
            int windowW, windowH, outputW, outputH;
            bool square;
        };
        const Case cases[] = {
            { 640, 480, 640, 480, false },
            { 1280, 960, 1280, 960, false },
            { 1000, 700, 1000, 700, false },
            { 640, 480, 1280, 960, false },
            { 1300, 800, 1300, 800, true },
            { 1111, 777, 1111, 777, false },
        };
        for (const Case& c : cases) {
            const PresentLayout layout
                = ComputePresentLayout(c.windowW, c.windowH, c.outputW, c.outputH, c.square);
            int failures = 0;
            for (int y = 0; y < kScreenHeight; ++y) {
                for (int x = 0; x < kScreenWidth; ++x) {
                    int wx = 0;
                    int wy = 0;
                    PageToWindow(layout, x, y, wx, wy);
                    int px = -1;
                    int py = -1;
                    const bool inside = WindowToPage(layout, wx, wy, px, py);
                    failures += (!inside || px != x || py != y) ? 1 : 0;
                }
            }
            EXPECT_EQ(failures, 0) << c.windowW << "x" << c.windowH;
        }
    }

    // A page from inline rows, one hex digit per pixel, at the top-left corner.
    std::vector<uint8_t> PageFromRows(const std::vector<std::string>& rows)
    {
        std::vector<uint8_t> page(kPageBytes, 0);
        for (size_t y = 0; y < rows.size(); ++y) {
            for (size_t x = 0; x < rows[y].size(); ++x)
                page[y * kScreenWidth + x]
                    = static_cast<uint8_t>(std::stoi(rows[y].substr(x, 1), nullptr, 16));
        }
        return page;
    }

    TEST(PresentPixels, ConvertsOnlyTheRectangleWithPreScale)
    {
        const auto page = PageFromRows({
            "0123",
            "4567",
            "89AB",
        });
        PresentPalette palette {};
        for (int i = 0; i < 16; ++i)
            palette[i] = 0xFF000000u | static_cast<uint32_t>(i);
        // Target 8 pixels wide with a 10-pixel pitch, pre-filled with a marker.
        constexpr int kPitch = 10;
        constexpr uint32_t kMark = 0xDEADBEEF;
        std::vector<uint32_t> target(kPitch * 6, kMark);
        // Rectangle x 1..2, y 1..2, scaled 2 x 3 into the target at (0, 0).
        ConvertPageRect(page.data(), DirtyRect { 1, 1, 2, 2 }, palette, 2, 3, target.data(),
            kPitch * sizeof(uint32_t));
        std::string got;
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < kPitch; ++x) {
                const uint32_t v = target[y * kPitch + x];
                got += v == kMark ? '.' : "0123456789ABCDEF"[v & 15];
            }
            got += '\n';
        }
        EXPECT_EQ(got,
            "5566......\n"
            "5566......\n"
            "5566......\n"
            "99AA......\n"
            "99AA......\n"
            "99AA......\n");
    }

    // A page of random colours, the same for the same seed.
    std::vector<uint8_t> RandomPage(unsigned seed)
    {
        std::mt19937 random(seed);
        std::vector<uint8_t> page(kPageBytes);
        for (uint8_t& p : page)
            p = static_cast<uint8_t>(random() & 15);
        return page;
    }

    // Colours with all four bytes in use, so any byte order of a target format is exercised.
    PresentPalette RandomPalette()
    {
        std::mt19937 random(7);
        PresentPalette palette {};
        for (uint32_t& c : palette)
            c = static_cast<uint32_t>(random());
        return palette;
    }

    // The whole output (the page's area only) of a layout, row by row.
    std::vector<uint32_t> FullPresent(const std::vector<uint8_t>& page, const PresentScale& scale,
        const PresentLayout& layout, const PresentPalette& palette)
    {
        std::vector<uint32_t> out(static_cast<size_t>(layout.dest.w) * layout.dest.h, 0);
        std::vector<uint32_t> scratch;
        ScalePageArea(page.data(), scale, PixelRect { 0, 0, layout.dest.w, layout.dest.h }, palette,
            out.data(), layout.dest.w * 4, scratch);
        return out;
    }

    struct LayoutCase {
        int w, h;
        bool square;
    };
    const LayoutCase kLayouts[] = {
        { 640, 480, false }, // rows 2x then down to 480
        { 1280, 960, false }, // columns exact, rows 3x then down
        { 1000, 700, false }, // neither axis exact
        { 500, 300, false }, // smaller than the page
        { 640, 350, true }, // one to one
        { 1300, 800, true }, // 2x, centred
        { 1920, 1440, false },
    };

    // The two steps done the plain way: every page pixel enlarged to a whole block, then each
    // output pixel a linear mix of the enlarged pixels around its centre, byte by byte.
    TEST(PresentPixels, ScalingMatchesNearestThenLinear)
    {
        const auto page = RandomPage(1);
        const PresentPalette palette = RandomPalette();
        for (const LayoutCase& c : kLayouts) {
            const PresentLayout layout = ComputePresentLayout(c.w, c.h, c.w, c.h, c.square);
            const auto got = FullPresent(page, ComputePresentScale(layout), layout, palette);
            const int bigW = kScreenWidth * layout.preScaleX;
            const int bigH = kScreenHeight * layout.preScaleY;
            auto sample = [&](int bx, int by, int shift) {
                bx = std::clamp(bx, 0, bigW - 1);
                by = std::clamp(by, 0, bigH - 1);
                const uint8_t index
                    = page[(by / layout.preScaleY) * kScreenWidth + bx / layout.preScaleX];
                return static_cast<double>((palette[index] >> shift) & 0xFF);
            };
            int worst = 0;
            for (int y = 0; y < layout.dest.h; ++y) {
                const double v = (y + 0.5) * bigH / layout.dest.h - 0.5;
                const int y0 = static_cast<int>(std::floor(v));
                const double fy = v - y0;
                for (int x = 0; x < layout.dest.w; ++x) {
                    const double u = (x + 0.5) * bigW / layout.dest.w - 0.5;
                    const int x0 = static_cast<int>(std::floor(u));
                    const double fx = u - x0;
                    for (int shift = 0; shift < 32; shift += 8) {
                        const double top
                            = sample(x0, y0, shift) * (1 - fx) + sample(x0 + 1, y0, shift) * fx;
                        const double bottom = sample(x0, y0 + 1, shift) * (1 - fx)
                            + sample(x0 + 1, y0 + 1, shift) * fx;
                        const double want = top * (1 - fy) + bottom * fy;
                        const int have = static_cast<int>(
                            (got[static_cast<size_t>(y) * layout.dest.w + x] >> shift) & 0xFF);
                        worst = std::max(worst, static_cast<int>(std::abs(have - want) + 0.5));
                    }
                }
            }
            // Weights are whole 256ths and each blend step rounds down.
            EXPECT_LE(worst, 2) << c.w << "x" << c.h;
        }
    }

    // Square pixels at a whole scale k show every page pixel as a sharp k x k block; the 4:3
    // area at 1280 wide is exact across.
    TEST(PresentPixels, WholeScalesAreExact)
    {
        const auto page = RandomPage(2);
        const PresentPalette palette = RandomPalette();
        for (const int k : { 1, 2, 3 }) {
            const PresentLayout layout = ComputePresentLayout(
                k * kScreenWidth, k * kScreenHeight, k * kScreenWidth, k * kScreenHeight, true);
            const PresentScale scale = ComputePresentScale(layout);
            EXPECT_TRUE(scale.x.exact && scale.y.exact) << k;
            const auto got = FullPresent(page, scale, layout, palette);
            int wrong = 0;
            for (int y = 0; y < layout.dest.h; ++y)
                for (int x = 0; x < layout.dest.w; ++x)
                    wrong += got[static_cast<size_t>(y) * layout.dest.w + x]
                            != palette[page[(y / k) * kScreenWidth + x / k]]
                        ? 1
                        : 0;
            EXPECT_EQ(wrong, 0) << "scale " << k;
        }
        const PresentLayout wide = ComputePresentLayout(1280, 960, 1280, 960, false);
        const PresentScale scale = ComputePresentScale(wide);
        EXPECT_TRUE(scale.x.exact);
        EXPECT_FALSE(scale.y.exact);
    }

    // Redrawing only the area a change affects must leave exactly the picture a full redraw
    // gives: no seams where smooth scaling reaches across the changed rectangle's edge.
    TEST(PresentPixels, ChangedAreaMatchesFullPresent)
    {
        const auto before = RandomPage(3);
        const PresentPalette palette = RandomPalette();
        const DirtyRect changes[] = {
            { 290, 125, 306, 141 }, // a pointer move
            { 0, 0, 0, 0 }, // the corner pixel
            { 639, 349, 639, 349 },
            { 100, 7, 100, 7 }, // one pixel whose rows are blended with their neighbours
            { 0, 200, 639, 203 }, // full-width rows
        };
        for (const LayoutCase& c : kLayouts) {
            const PresentLayout layout = ComputePresentLayout(c.w, c.h, c.w, c.h, c.square);
            const PresentScale scale = ComputePresentScale(layout);
            const auto original = FullPresent(before, scale, layout, palette);
            for (const DirtyRect& r : changes) {
                auto after = before;
                for (int y = r.y1; y <= r.y2; ++y)
                    for (int x = r.x1; x <= r.x2; ++x)
                        after[y * kScreenWidth + x]
                            = static_cast<uint8_t>((after[y * kScreenWidth + x] + 1 + x % 7) & 15);
                const PixelRect area = AffectedOutputArea(scale, r);
                ASSERT_GT(area.w, 0);
                // Never more than the rectangle's own pixels plus one blended pixel each side.
                const double perPixelX = static_cast<double>(layout.dest.w) / kScreenWidth;
                const double perPixelY = static_cast<double>(layout.dest.h) / kScreenHeight;
                EXPECT_LE(area.w, (r.x2 - r.x1 + 1) * perPixelX + 3) << c.w << "x" << c.h;
                EXPECT_LE(area.h, (r.y2 - r.y1 + 1) * perPixelY + 3) << c.w << "x" << c.h;
                auto partial = original;
                std::vector<uint32_t> scratch;
                ScalePageArea(after.data(), scale, area, palette,
                    partial.data() + static_cast<size_t>(area.y) * layout.dest.w + area.x,
                    layout.dest.w * 4, scratch);
                EXPECT_EQ(partial, FullPresent(after, scale, layout, palette))
                    << c.w << "x" << c.h << " change at " << r.x1 << "," << r.y1;
            }
        }
        const PresentScale scale
            = ComputePresentScale(ComputePresentLayout(640, 480, 640, 480, false));
        EXPECT_EQ(AffectedOutputArea(scale, DirtyRect {}), PixelRect {});
    }

    TEST(PresentPixels, FindChangedRects)
    {
        struct Case {
            const char* name;
            std::vector<std::pair<int, int>> changed; // pixels that differ from the shown copy
            DirtyRect dirty;
            std::vector<std::vector<int>> want; // x1, y1, x2, y2
        };
        const Case cases[] = {
            { "pointer and a distant readout: two bands", { { 3, 1 }, { 5, 2 }, { 600, 300 } },
                { 0, 0, 639, 349 }, { { 3, 1, 5, 2 }, { 600, 300, 600, 300 } } },
            { "drawn again as it was: nothing", {}, { 0, 0, 639, 349 }, {} },
            { "eight unchanged rows between: one band", { { 7, 10 }, { 2, 19 } },
                { 0, 0, 639, 349 }, { { 2, 10, 7, 19 } } },
            { "nine unchanged rows between: two bands", { { 7, 10 }, { 2, 20 } },
                { 0, 0, 639, 349 }, { { 7, 10, 7, 10 }, { 2, 20, 2, 20 } } },
            { "changes outside the dirty rectangle wait", { { 5, 5 }, { 50, 5 } }, { 0, 0, 9, 9 },
                { { 5, 5, 5, 5 } } },
            { "clipped to the page", { { 639, 349 } }, { 600, 300, 700, 400 },
                { { 639, 349, 639, 349 } } },
        };
        for (const Case& c : cases) {
            std::vector<uint8_t> shown(kPageBytes, 0);
            std::vector<uint8_t> page(kPageBytes, 0);
            for (const auto& [x, y] : c.changed)
                page[y * kScreenWidth + x] = 9;
            std::vector<DirtyRect> rects { DirtyRect { 1, 2, 3, 4 } }; // appended to
            FindChangedRects(page.data(), shown.data(), c.dirty, rects);
            std::vector<std::vector<int>> got;
            for (size_t i = 1; i < rects.size(); ++i)
                got.push_back({ rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2 });
            EXPECT_EQ(got, c.want) << c.name;
            // The shown copy now matches the page inside the dirty rectangle, and only there.
            for (const auto& [x, y] : c.changed) {
                const bool inside
                    = x >= c.dirty.x1 && x <= c.dirty.x2 && y >= c.dirty.y1 && y <= c.dirty.y2;
                EXPECT_EQ(shown[y * kScreenWidth + x], inside ? 9 : 0) << c.name;
            }
        }
        // Many scattered changes become one rectangle rather than many small updates.
        std::vector<uint8_t> shown(kPageBytes, 0);
        std::vector<uint8_t> page(kPageBytes, 0);
        for (int y = 0; y < kScreenHeight; y += 10)
            page[y * kScreenWidth + y] = 1;
        std::vector<DirtyRect> rects;
        FindChangedRects(page.data(), shown.data(), DirtyRect { 0, 0, 639, 349 }, rects);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ((std::vector<int> { rects[0].x1, rects[0].y1, rects[0].x2, rects[0].y2 }),
            (std::vector<int> { 0, 0, 340, 340 }));
    }

    TEST(PresentPixels, UniteRects)
    {
        const DirtyRect empty;
        const DirtyRect a { 10, 20, 30, 40 };
        const DirtyRect b { 5, 25, 12, 60 };
        const DirtyRect u = UniteRects(a, b);
        EXPECT_EQ(
            (std::vector<int> { u.x1, u.y1, u.x2, u.y2 }), (std::vector<int> { 5, 20, 30, 60 }));
        EXPECT_EQ(UniteRects(empty, a).x2, 30);
        EXPECT_EQ(UniteRects(a, empty).y1, 20);
        EXPECT_TRUE(UniteRects(empty, empty).Empty());
    }

    // What the window's first picture sends ahead of the rest: the pixels not shown black, in
    // one band for each run of rows that holds them.
    TEST(PresentPixels, LitBandsHoldEveryPixelNotShownBlack)
    {
        PresentPalette palette {};
        for (size_t i = 1; i < palette.size(); ++i)
            palette[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x111111);
        palette[0] = 0xFF000000u;
        palette[9] = 0xFF000000u; // an index the palette shows black is not lit
        struct Pixel {
            int x, y, index;
        };
        struct Case {
            std::vector<Pixel> pixels;
            std::vector<DirtyRect> bands;
        };
        const Case cases[] = {
            { {}, {} },
            { { { 5, 7, 3 } }, { { 5, 7, 5, 7 } } },
            { { { 639, 0, 1 }, { 0, 349, 15 } }, { { 639, 0, 639, 0 }, { 0, 349, 0, 349 } } },
            // Adjacent rows make one band as wide as both; a black row between parts them.
            { { { 100, 20, 2 }, { 50, 21, 2 }, { 300, 22, 2 }, { 7, 24, 5 } },
                { { 50, 20, 300, 22 }, { 7, 24, 7, 24 } } },
            { { { 10, 10, 9 }, { 20, 11, 4 } }, { { 20, 11, 20, 11 } } },
        };
        for (const Case& c : cases) {
            std::vector<uint8_t> page(kPageBytes, 0);
            for (const Pixel& p : c.pixels)
                page[size_t(p.y * kScreenWidth + p.x)] = uint8_t(p.index);
            const std::vector<DirtyRect> bands = LitBands(page.data(), palette);
            ASSERT_EQ(bands.size(), c.bands.size()) << c.pixels.size();
            for (size_t i = 0; i < bands.size(); ++i) {
                EXPECT_EQ(bands[i].x1, c.bands[i].x1) << c.pixels.size() << " band " << i;
                EXPECT_EQ(bands[i].y1, c.bands[i].y1) << c.pixels.size() << " band " << i;
                EXPECT_EQ(bands[i].x2, c.bands[i].x2) << c.pixels.size() << " band " << i;
                EXPECT_EQ(bands[i].y2, c.bands[i].y2) << c.pixels.size() << " band " << i;
            }
        }
        // A palette that shows index 0 in a colour lights the whole page as one band.
        PresentPalette blue = palette;
        blue[0] = 0xFF0000AAu;
        const std::vector<uint8_t> page(kPageBytes, 0);
        const std::vector<DirtyRect> whole = LitBands(page.data(), blue);
        ASSERT_EQ(whole.size(), 1u);
        EXPECT_EQ(whole[0].x1, 0);
        EXPECT_EQ(whole[0].y1, 0);
        EXPECT_EQ(whole[0].x2, kScreenWidth - 1);
        EXPECT_EQ(whole[0].y2, kScreenHeight - 1);
    }

    TEST(PresentPixels, PaletteFollowsTheSurface)
    {
        ResetGraphicsState();
        SetPalette(1, 63);
        SetPalette(2, 0);
        const PresentPalette palette = CurrentPresentPalette();
        EXPECT_EQ(palette[1], 0xFFFFFFFFu);
        EXPECT_EQ(palette[2], 0xFF000000u);
        ResetGraphicsState();
    }

} // namespace
} // namespace kivrel
