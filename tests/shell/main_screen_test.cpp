// The main screen as drawn at start-up, checked at the coordinates of its layout.
#include "shell/kivrel_run.h"

#include "editor/screen_layout.h"

namespace kivrel::testing {
namespace {

    struct Expected {
        const char* what;
        int x;
        int y;
        int colour;
    };

    TEST(MainScreen, StaticLayoutAndStartState)
    {
        const KivrelRun run = RunKivrel("shot main\n");
        EXPECT_EQ(run.exitCode, 0);

        const Expected expected[] = {
            { "tile frame corner", 0, 19, 7 },
            { "tile frame corner", 43, 62, 7 },
            { "canvas frame", 50, 20, 7 },
            { "canvas frame", 252, 222, 7 },
            { "colour panel frame", 263, 20, 7 },
            { "swatch frame", 335, 249, 7 },
            { "readout frame", 263, 279, 7 },
            { "menu bar", 450, 5, 1 },
            { "menu bar bottom row", 0, 11, 1 },
            { "below the menu bar", 0, 12, 0 },
            { "grid slot 1 outline", 354, 20, 6 },
            { "grid slot 1 outline", 393, 59, 6 },
            { "grid slot 1 inside", 374, 40, 0 },
            { "grid slot 42 outline", 600, 275, 6 },
            { "grid slot 42 outline", 639, 314, 6 },
            { "tool panel outline", 0, 241, 7 },
            { "tool panel right edge", 245, 260, 8 },
            { "tool panel bottom edge", 100, 284, 8 },
            { "tool panel body", 3, 245, 6 },
            { "button 1 pressed: dark outline", 10, 250, 8 },
            { "button 1 pressed: white right edge", 33, 260, 15 },
            { "button 1 pressed: white bottom edge", 20, 274, 15 },
            { "button 2 raised: white outline", 35, 250, 15 },
            { "button 2 raised: dark right edge", 58, 260, 8 },
            { "button 2 raised: dark bottom edge", 40, 274, 8 },
            { "button face", 12, 252, 7 },
            { "freehand icon dot", 15, 255, 1 },
            { "line icon", 47, 262, 1 },
            { "circle icon rim", 81, 262, 1 },
            { "circle icon inside", 72, 262, 7 },
            { "box icon corner", 104, 270, 1 },
            { "box icon inside", 96, 262, 7 },
            { "filled circle icon", 122, 262, 1 },
            { "filled box icon", 146, 262, 1 },
            { "replace icon green half", 166, 269, 10 },
            { "replace icon red half", 177, 255, 4 },
            { "replace icon corner", 164, 254, 0 },
            { "image line outline", 50, 294, 3 },
            { "image line outline end", 166, 312, 3 },
            { "tile surround", 2, 21, 0 },
            { "tile edge", 3, 25, 8 },
            { "tile face", 7, 22, 7 },
            { "canvas cell (5,1)", CellX(5), CellY(1), 7 },
            { "canvas cell (1,4)", CellX(1), CellY(4), 8 },
            { "canvas cell (39,39)", CellX(39), CellY(39), 0 },
            { "canvas grid line", 56, 60, 8 },
            { "vertical axis", 161, 150, 1 },
            { "horizontal axis", 100, 111, 1 },
            { "cursor box over the grid", 53, 21, 14 },
            { "undo slot 1 black", 20, 90, 0 },
            { "pointer picture (open hand)", 293, 125, 8 },
            { "pointer transparent pixel", 290, 125, 0 },
        };
        for (const auto& e : expected)
            EXPECT_EQ(run.Pixel("main", e.x, e.y), e.colour)
                << e.what << " at (" << e.x << "," << e.y << ")";

        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(run.Pixel("main", 320, 31 + 14 * i), i) << "swatch " << i;
    }

    // Counts pixels of a colour in a rectangle, to find text without depending on glyph shapes.
    int CountColour(
        const KivrelRun& run, const std::string& shot, int x1, int y1, int x2, int y2, int colour)
    {
        int count = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                count += run.Pixel(shot, x, y) == colour ? 1 : 0;
        return count;
    }

    TEST(MainScreen, TextsInTheirColours)
    {
        const KivrelRun run = RunKivrel("shot main\n");
        // Menu words in yellow with a brown shadow, the version text right-justified at 631.
        EXPECT_GT(CountColour(run, "main", 8, 3, 39, 10, 14), 20) << "Help";
        EXPECT_GT(CountColour(run, "main", 9, 4, 40, 11, 6), 5) << "shadow";
        EXPECT_GT(CountColour(run, "main", 551, 3, 630, 10, 14), 40) << "version";
        EXPECT_EQ(CountColour(run, "main", 632, 0, 639, 11, 14), 0) << "version ends at 631";
        // The separator bars (character 179) stand in the cells at x 48, 104, 160, 216, 296, 352.
        for (int barX : { 48, 104, 160, 216, 296, 352 })
            EXPECT_GE(CountColour(run, "main", barX, 3, barX + 7, 10, 14), 7) << "bar at " << barX;
        // Palette labels in light blue, grid numbers in cyan, "Color=0" in light grey.
        EXPECT_GT(CountColour(run, "main", 275, 30, 282, 37, 9), 5) << "label 0";
        EXPECT_GT(CountColour(run, "main", 275, 240, 282, 247, 9), 5) << "label F";
        EXPECT_GT(CountColour(run, "main", 366, 62, 382, 69, 3), 5) << "grid number 1";
        EXPECT_GT(CountColour(run, "main", 275, 257, 331, 264, 7), 20) << "Color=0";
        EXPECT_GT(CountColour(run, "main", 57, 301, 160, 308, 10), 40) << "Image: <none>";
        EXPECT_GT(CountColour(run, "main", 267, 271, 282, 278, 9), 5) << "X:";
        // The fill icon's letters in black on the light grey button; the "B" in blue.
        EXPECT_GT(CountColour(run, "main", 188, 253, 207, 271, 0), 10) << "FI/LL";
        EXPECT_GT(CountColour(run, "main", 212, 252, 232, 272, 1), 10) << "B";
        // Nothing is written under the grid until a set is read.
        EXPECT_EQ(CountColour(run, "main", 360, 340, 639, 349, 0), 280 * 10);
    }

    struct RegionCase {
        int x;
        int y;
        int region;
    };

    TEST(MainRegions, BordersGapsAndEdges)
    {
        const RegionCase cases[] = {
            { 51, 22, RegionCanvas },
            { 251, 221, RegionCanvas },
            { 51, 21, RegionNone },
            { 50, 5, RegionNone },
            { 106, 5, RegionNone },
            { 162, 5, RegionNone },
            { 218, 5, RegionNone },
            { 298, 5, RegionNone },
            { 354, 5, RegionNone },
            { 410, 0, RegionNone },
            { 639, 12, RegionNone },
            { 0, 0, RegionHelp },
            { 52, 12, RegionInfo },
            { 161, 0, RegionFile },
            { 164, 0, RegionEdit },
            { 297, 12, RegionOptions },
            { 300, 0, RegionText },
            { 409, 12, RegionQuit },
            { 34, 250, 9 },
            { 35, 250, 10 },
            { 234, 274, 17 },
            { 235, 274, RegionNone },
            { 2, 71, RegionUndoSlot1 },
            { 41, 160, RegionUndoSlot2 },
            { 41, 210, RegionUndoSlot3 },
            { 639, 325, RegionTileSetGrid },
            { 639, 326, RegionNone },
            { 354, 20, RegionTileSetGrid },
            { 294, 25, RegionPalette },
            { 334, 248, RegionPalette },
            { 294, 249, RegionNone },
        };
        for (const auto& c : cases)
            EXPECT_EQ(MainRegionAt(c.x, c.y), c.region) << "(" << c.x << "," << c.y << ")";
    }

    // The table is computed from the layout's geometry; these are its 22 rectangles.
    TEST(MainRegions, EveryRectangle)
    {
        const int expected[kMainRegionCount][4] = { { 294, 334, 25, 248 }, { 51, 251, 22, 221 },
            { 0, 49, 0, 12 }, { 52, 105, 0, 12 }, { 108, 161, 0, 12 }, { 164, 217, 0, 12 },
            { 220, 297, 0, 12 }, { 356, 409, 0, 12 }, { 10, 34, 250, 274 }, { 35, 59, 250, 274 },
            { 60, 84, 250, 274 }, { 85, 109, 250, 274 }, { 110, 134, 250, 274 },
            { 135, 159, 250, 274 }, { 160, 184, 250, 274 }, { 185, 209, 250, 274 },
            { 210, 234, 250, 274 }, { 2, 41, 71, 110 }, { 2, 41, 121, 160 }, { 2, 41, 171, 210 },
            { 354, 639, 20, 325 }, { 300, 353, 0, 12 } };
        for (int i = 0; i < kMainRegionCount; ++i) {
            const HitRegion& r = MainRegions[static_cast<size_t>(i)];
            EXPECT_EQ((std::array<int, 4> { r.x1, r.x2, r.y1, r.y2 }),
                (std::array<int, 4> {
                    expected[i][0], expected[i][1], expected[i][2], expected[i][3] }))
                << "region " << i + 1;
        }
    }

} // namespace
} // namespace kivrel::testing
