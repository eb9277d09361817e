// Helpers for the graphics surface tests: a clean surface per test and pixel rows as text.
#pragma once

#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kivrel::testing {

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGraphicsState();
        int driver = EGA, mode = EGAHi;
        InitGraph(driver, mode, "");
        ASSERT_EQ(GraphResult(), grOk);
        TakeVisualDirty();
    }
    void TearDown() override { ResetGraphicsState(); }
};

// Screen pixels (x1..x2, y) of a page, one hex digit per pixel.
inline std::string Row(int x1, int x2, int y, int page = 0)
{
    static const char kDigits[] = "0123456789ABCDEF";
    const uint8_t* pixels = PagePixels(page);
    std::string row;
    for (int x = x1; x <= x2; ++x)
        row += kDigits[pixels[y * kScreenWidth + x] & 0x0F];
    return row;
}

// Four numbers as "(a,b)-(c,d)", for comparing rectangles in one check.
inline std::string Box(int a, int b, int c, int d)
{
    return '(' + std::to_string(a) + ',' + std::to_string(b) + ")-(" + std::to_string(c) + ','
        + std::to_string(d) + ')';
}

// The smallest screen rectangle holding every pixel of a page that is not 0.
inline DirtyRect InkBounds(int page = 0)
{
    DirtyRect box { kScreenWidth, kScreenHeight, -1, -1 };
    const uint8_t* pixels = PagePixels(page);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (pixels[y * kScreenWidth + x] != 0) {
                box.x1 = std::min(box.x1, x);
                box.y1 = std::min(box.y1, y);
                box.x2 = std::max(box.x2, x);
                box.y2 = std::max(box.y2, y);
            }
    return box;
}

} // namespace kivrel::testing
