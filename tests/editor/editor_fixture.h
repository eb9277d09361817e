// A clean machine with graphics started and the blank tile on the screen, for tests that call
// the editor's operations directly, and helpers to read the tile and the canvas back.
#pragma once

#include "editor/canvas.h"
#include "editor/editor_state.h"
#include "editor/new_tile.h"
#include "editor/screen_layout.h"
#include "platform/devices.h"
#include "platform/graphics.h"
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

namespace kivrel::testing {

// Tile pixels by row, then column: tile[y][x].
using Tile = std::array<std::array<uint8_t, 40>, 40>;

inline Tile ReadTile(int originX = kTileAreaX, int originY = kTileAreaY)
{
    Tile tile {};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            tile[y][x] = static_cast<uint8_t>(GetPixel(originX + x, originY + y));
    return tile;
}

inline Tile ReadUndoSlot(int slot) { return ReadTile(kTileAreaX, UndoSlotTop(slot)); }

// Writes the tile area and repaints the canvas from it.
inline void WriteTile(const Tile& tile)
{
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            PutTilePixel(x, y, tile[y][x]);
    RenderCanvas();
}

inline Tile RandomTile(std::mt19937& random, int colours = 16)
{
    std::uniform_int_distribution<int> colour(0, colours - 1);
    Tile tile {};
    for (auto& row : tile)
        for (auto& pixel : row)
            pixel = static_cast<uint8_t>(colour(random));
    return tile;
}

inline bool InFace(int x, int y)
{
    return x >= kFaceLeft && x <= kFaceRight && y >= kFaceTop && y <= kFaceBottom;
}

// The first canvas cell whose inside differs from its tile pixel, as "x,y", or "" when none.
inline std::string CanvasMismatch()
{
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const int want = GetTilePixel(x, y);
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx)
                    if (GetPixel(52 + 5 * x + dx, 22 + 5 * y + dy) != want)
                        return std::to_string(x) + "," + std::to_string(y);
        }
    }
    return "";
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDeviceState();
        ResetGraphicsState();
        ResetProgramState();
        int driver = EGA, mode = EGAHi;
        InitGraph(driver, mode, "");
        ASSERT_EQ(GraphResult(), grOk);
        NewTile();
    }
    void TearDown() override
    {
        CloseGraph();
        ResetGraphicsState();
        ResetProgramState();
        ResetDeviceState();
    }
};

} // namespace kivrel::testing
