// Keyboard cursor, Space plots, mirrors and freehand drawing, driven through the whole editor.
#include "shell/kivrel_run.h"

#include <algorithm>
#include <set>
#include <utility>

namespace kivrel::testing {
namespace {

    struct MirrorCase {
        bool leftRight;
        bool topBottom;
        int x;
        int y;
        Pixels painted;
    };

    TEST(PlotAtCursor, MirrorImagesInsideTheTileOnly)
    {
        const MirrorCase cases[] = {
            { true, true, 10, 5, { { 10, 5 }, { 33, 5 }, { 10, 30 }, { 33, 30 } } },
            { true, false, 2, 10, { { 2, 10 } } },
            { true, false, 4, 10, { { 4, 10 }, { 39, 10 } } },
            { false, true, 10, 35, { { 10, 35 }, { 10, 0 } } },
            { false, true, 10, 36, { { 10, 36 } } },
            { false, false, 10, 5, { { 10, 5 } } },
        };
        for (const auto& c : cases) {
            std::string steps = "key 4\n";
            steps += c.leftRight ? "key M\n" : "";
            steps += c.topBottom ? "key Alt-M\n" : "";
            steps += CursorTo(c.x, c.y) + "shot before\nkey Space\nshot after\n";
            const KivrelRun run = RunKivrel(steps);
            EXPECT_EQ(ChangedTilePixels(run, "before", "after"), c.painted)
                << "at (" << c.x << "," << c.y << ")";
            for (const auto& [x, y] : c.painted) {
                EXPECT_EQ(TilePixel(run, "after", x, y), 4);
                EXPECT_EQ(run.Pixel("after", CellX(x), CellY(y)), 4)
                    << "canvas cell " << x << "," << y;
            }
        }
    }

    struct CursorCase {
        const char* name;
        std::string steps;
        int x;
        int y;
    };

    // Where the cursor is, found by plotting there with Space.
    TEST(CursorKeys, LimitsDiagonalsAndJumps)
    {
        const CursorCase cases[] = {
            { "Up at row 0", "key Up\n", 0, 0 },
            { "Left at column 0", "key Left\n", 0, 0 },
            { "Home at (5,0)", CursorTo(5, 0) + "key Home\n", 4, 0 },
            { "End at (0,0)", "key End\n", 0, 1 },
            { "PgUp at (39,0)", "key Ctrl-PgUp\nkey PgUp\n", 39, 0 },
            { "PgDn at (39,39)", "key Ctrl-PgDn\nkey PgDn\n", 39, 39 },
            { "Down at row 39", "key Ctrl-End\nkey Down\n", 0, 39 },
            { "Right at column 39", "key Ctrl-Right\nkey Right\n", 39, 0 },
            { "Ctrl-Left", CursorTo(7, 3) + "key Ctrl-Left\n", 0, 3 },
            { "Ctrl-Right", CursorTo(7, 3) + "key Ctrl-Right\n", 39, 3 },
            { "Ctrl-Home", CursorTo(7, 3) + "key Ctrl-Home\n", 0, 0 },
            { "keypad 5", "key Center\n", 20, 20 },
            { "Ctrl-End", "key Ctrl-End\n", 0, 39 },
        };
        for (const auto& c : cases) {
            const KivrelRun run
                = RunKivrel("key 4\n" + c.steps + "shot before\nkey Space\nshot after\n");
            EXPECT_EQ(ChangedTilePixels(run, "before", "after"), (Pixels { { c.x, c.y } }))
                << c.name;
        }
    }

    TEST(CursorKeys, ArrowAtItsLimitDrawsNothing)
    {
        const KivrelRun run = RunKivrel("shot before\nkey Up\nshot after\n");
        EXPECT_EQ(run.Shot("before").pixels, run.Shot("after").pixels);
    }

    TEST(CursorKeys, BoxFollowsTheCursorAndReadoutShowsIt)
    {
        const KivrelRun run = RunKivrel(CursorTo(3, 2) + "shot s\n");
        // The box lies on the grid lines around the cell: dark grey xor brown shows yellow.
        EXPECT_EQ(run.Pixel("s", 51 + 15 + 2, 21 + 10), 14);
        EXPECT_EQ(run.Pixel("s", 51 + 15, 21 + 10 + 2), 14);
        EXPECT_EQ(run.Pixel("s", 53, 21), 8) << "the old box is gone";
        // Where the box crosses the blue axis it shows light grey.
        const KivrelRun onAxis = RunKivrel(CursorTo(21, 2) + "shot s\n");
        EXPECT_EQ(onAxis.Pixel("s", 161, 21 + 10 + 2), 7);
    }

    TEST(PlotAndRepeat, RightThenSpaceThreeTimes)
    {
        const KivrelRun run = RunKivrel("key 4\n" + CursorTo(10, 10)
            + "shot before\nkey Right\nkey Space\nkey Space\nkey Space\nshot after\nkey "
              "Space\nshot last\n");
        EXPECT_EQ(ChangedTilePixels(run, "before", "after"),
            (Pixels { { 11, 10 }, { 12, 10 }, { 13, 10 } }));
        // The cursor ended at (14, 10): the next Space plots there.
        EXPECT_EQ(ChangedTilePixels(run, "after", "last"), (Pixels { { 14, 10 } }));
    }

    TEST(PlotAndRepeat, AfterAKeyThatMovesNothingPlotsInPlace)
    {
        const KivrelRun afterF9
            = RunKivrel("key 4\nkey F9\nshot before\nkey Space\nkey Space\nshot after\n");
        EXPECT_EQ(ChangedTilePixels(afterF9, "before", "after"), (Pixels { { 0, 0 } }));
        const KivrelRun atStart = RunKivrel("key 4\nshot before\nkey Space\nshot after\n");
        EXPECT_EQ(ChangedTilePixels(atStart, "before", "after"), (Pixels { { 0, 0 } }));
    }

    struct FreehandCase {
        const char* name;
        bool snapping;
        int screenX;
        int screenY;
        int tileX;
        int tileY;
    };

    TEST(Freehand, CellUnderThePointerWithAndWithoutSnapping)
    {
        const FreehandCase cases[] = {
            { "first pixel of cell 1, snapped", true, 57, 60, 0, 7 },
            { "first pixel of cell 1, free", false, 57, 60, 1, 7 },
            { "x 51, snapped", true, 51, 60, 0, 7 },
            { "x 51, free", false, 51, 60, 0, 7 },
            { "grid line x 56, free", false, 56, 60, 0, 7 },
            { "grid line x 61, free", false, 61, 60, 1, 7 },
            { "last cell", true, 251, 221, 39, 39 },
        };
        for (const auto& c : cases) {
            std::string steps = "key 4\n";
            steps += c.snapping ? "" : "key #\n";
            steps += "shot before\nmove " + std::to_string(c.screenX) + " "
                + std::to_string(c.screenY) + "\npress\nrelease\nmove 600 340\nshot after\n";
            const KivrelRun run = RunKivrel(steps);
            EXPECT_EQ(ChangedTilePixels(run, "before", "after"), (Pixels { { c.tileX, c.tileY } }))
                << c.name;
        }
    }

    TEST(Freehand, DragPaintsEveryPolledCellWithMirrors)
    {
        const KivrelRun run = RunKivrel("key 2\nkey M\nshot before\nmove 105 40\npress\nmove 110 "
                                        "40\nmove 115 40\nrelease\nmove 600 340\nshot after\n");
        // Cells (10,3), (11,3), (12,3) and their mirror images (33,3), (32,3), (31,3).
        EXPECT_EQ(ChangedTilePixels(run, "before", "after"),
            (Pixels { { 10, 3 }, { 11, 3 }, { 12, 3 }, { 33, 3 }, { 32, 3 }, { 31, 3 } }));
        EXPECT_EQ(run.Pixel("after", CellX(33), CellY(3)), 2);
    }

    // Every cell of a set shares a corner or an edge with the one before in a path through it:
    // walks the cells from `start` and answers how many were reached.
    size_t ConnectedFrom(const Pixels& cells, std::pair<int, int> start)
    {
        Pixels seen { start };
        std::vector<std::pair<int, int>> todo { start };
        while (!todo.empty()) {
            const auto [x, y] = todo.back();
            todo.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (cells.count({ x + dx, y + dy }) && seen.insert({ x + dx, y + dy }).second)
                        todo.push_back({ x + dx, y + dy });
        }
        return seen.size();
    }

    TEST(Freehand, AFastStrokeLeavesNoGapsMirrorsIncluded)
    {
        // Three far-apart readings while the button is held, as a quick hand gives them: the
        // snapped points lie in cells (1, 1), (19, 13) and (11, 35).
        const std::string stroke = "shot before\nmove 60 30\npress\nmove 150 90\nmove 110 200\n"
                                   "release\nmove 600 340\nshot after\n";
        const KivrelRun plain = RunKivrel("key 4\n" + stroke);
        const Pixels cells = ChangedTilePixels(plain, "before", "after");
        EXPECT_TRUE(cells.count({ 1, 1 }) && cells.count({ 19, 13 }) && cells.count({ 11, 35 }));
        EXPECT_EQ(ConnectedFrom(cells, { 1, 1 }), cells.size()) << "a gap in the stroke";
        // Two lines, of 19 and 23 cells, sharing the middle reading: nothing beside them.
        EXPECT_EQ(cells.size(), 41u);

        // With both mirrors on, each of those cells comes with its images that fall on the tile.
        const KivrelRun mirrored = RunKivrel("key 4\nkey M\nkey Alt-M\n" + stroke);
        Pixels expected;
        for (const auto& [x, y] : cells)
            for (const auto& [ix, iy] :
                { std::pair { x, y }, { 43 - x, y }, { x, 35 - y }, { 43 - x, 35 - y } })
                if (ix >= 0 && ix < 40 && iy >= 0 && iy < 40)
                    expected.insert({ ix, iy });
        EXPECT_EQ(ChangedTilePixels(mirrored, "before", "after"), expected);
    }

    // The cell a stroke plotted last is remembered also when it lies in the tile's first column
    // or row (number 0): a quick move from there is joined like any other.
    TEST(Freehand, AFastStrokeFromTheFirstColumnOrRowIsJoined)
    {
        struct Case {
            const char* name;
            int fromX, fromY, toX, toY; // cells; the lines are straight or diagonal
        } cases[] = {
            { "from column 0", 0, 20, 12, 20 },
            { "from row 0", 20, 0, 20, 12 },
            { "from the corner", 0, 0, 9, 9 },
        };
        // Without snapping, a point two pixels into a cell.
        const auto at = [](int cellX, int cellY) {
            return std::to_string(52 + 5 * cellX + 2) + " " + std::to_string(22 + 5 * cellY + 2);
        };
        for (const Case& c : cases) {
            const KivrelRun run = RunKivrel("key 4\nkey #\nshot before\nmove "
                + at(c.fromX, c.fromY) + "\npress\nmove " + at(c.toX, c.toY)
                + "\nrelease\nmove 600 340\nshot after\n");
            Pixels line;
            const int steps = std::max(c.toX - c.fromX, c.toY - c.fromY);
            for (int i = 0; i <= steps; ++i)
                line.insert({ c.fromX + (c.toX - c.fromX) * i / steps,
                    c.fromY + (c.toY - c.fromY) * i / steps });
            EXPECT_EQ(ChangedTilePixels(run, "before", "after"), line) << c.name;
        }
    }

    TEST(CanvasPress, BothButtonsMoveTheCursorAndPaintNothing)
    {
        const KivrelRun run
            = RunKivrel("key 4\nshot before\nmove 100 100\npress both\nrelease\nmove 600 340\nshot "
                        "moved\nkey Space\nshot after\n");
        EXPECT_TRUE(ChangedTilePixels(run, "before", "moved").empty());
        // The snapped pointer (98, 98) lies in cell (9, 15).
        EXPECT_EQ(ChangedTilePixels(run, "moved", "after"), (Pixels { { 9, 15 } }));
    }

} // namespace
} // namespace kivrel::testing
