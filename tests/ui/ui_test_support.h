// Shared set-up for the toolkit tests: a clean machine with graphics started, and small helpers
// to read pixels back.
#pragma once

#include "platform/devices.h"
#include "platform/graphics.h"
#include "ui/panels.h"
#include "ui/pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivrel::testing {

// Every program-wide record of the machine and the toolkit back to its start state.
inline void ResetMachine()
{
    ResetDeviceState();
    ResetGraphicsState();
    ResetPointerState();
    ResetSaveSlots();
}

inline void StartGraphics()
{
    int driver = EGA, mode = EGAHi;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetMachine();
        StartGraphics();
    }
    void TearDown() override
    {
        CloseGraph();
        ResetMachine();
    }
};

// The pixels of a row, one hexadecimal digit per colour index.
inline std::string Row(int x1, int x2, int y)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string row;
    for (int x = x1; x <= x2; ++x)
        row.push_back(digits[GetPixel(x, y) & 15]);
    return row;
}

// A rectangle's pixels, row by row.
inline std::vector<int> Pixels(int x1, int y1, int x2, int y2)
{
    std::vector<int> pixels;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            pixels.push_back(GetPixel(x, y));
    return pixels;
}

// Fills the whole screen with a pattern in which neighbouring pixels differ, so that any pixel
// put back in the wrong place shows.
inline void PatternScreen()
{
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            PutPixel(x, y, (x * 7 + y * 3) % 16);
}

inline std::vector<int> WholeScreen() { return Pixels(0, 0, kScreenWidth - 1, kScreenHeight - 1); }

} // namespace kivrel::testing
