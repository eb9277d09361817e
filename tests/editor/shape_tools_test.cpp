// Line, box, circle, fill and colour replacement with the mouse, through the whole editor.
#include "shell/kivrel_run.h"

#include "editor/editor_state.h"
#include "editor/xor_draw.h"
#include "platform/graphics.h"

#include <functional>
#include <set>
#include <utility>

namespace kivrel::testing {
namespace {

    // The tile pixels the platform's own drawing gives, clipped to the tile as the tools draw.
    Pixels PlatformShape(const std::function<void()>& draw)
    {
        ResetGraphicsState();
        int driver = EGA, mode = EGAHi;
        InitGraph(driver, mode, "");
        SetViewPort(2, 21, 41, 60, true);
        SetColor(15);
        SetFillStyle(SolidFill, 15);
        draw();
        Pixels lit;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (GetPixel(x, y) != 0)
                    lit.insert({ x, y });
        CloseGraph();
        ResetGraphicsState();
        return lit;
    }

    struct Area {
        int x1, y1, x2, y2;
        bool Holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
    };

    // Where drawing on the tile may change the screen: tile, undo slots, canvas, readout values.
    constexpr Area kDrawingAreas[]
        = { { 2, 21, 41, 60 }, { 2, 71, 41, 210 }, { 51, 21, 251, 221 }, { 283, 270, 340, 278 } };

    // The first screen pixel outside those areas that differs between two shots, or "".
    std::string ChangedOutside(
        const KivrelRun& run, const std::string& before, const std::string& after)
    {
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                bool allowed = false;
                for (const Area& area : kDrawingAreas)
                    allowed = allowed || area.Holds(x, y);
                if (!allowed && run.Pixel(before, x, y) != run.Pixel(after, x, y))
                    return std::to_string(x) + "," + std::to_string(y);
            }
        }
        return "";
    }

    // Steps that select tool t by its button.
    std::string Tool(int t) { return "click " + std::to_string(25 * t - 4) + " 262\n"; }

    // A drag of the left button from one raw mouse position to another.
    std::string DragOnly(int x1, int y1, int x2, int y2)
    {
        return "move " + std::to_string(x1) + " " + std::to_string(y1) + "\npress\nmove "
            + std::to_string(x2) + " " + std::to_string(y2) + "\nrelease\n";
    }

    // The pointer parked in the same place for every shot.
    const std::string kShotBefore = "move 600 340\nshot before\n";
    const std::string kShotAfter = "move 600 340\nshot after\n";

    std::string Drag(int x1, int y1, int x2, int y2)
    {
        return kShotBefore + DragOnly(x1, y1, x2, y2) + kShotAfter;
    }

    // Raw positions that snap to the second pixel of cells (3, 4) and (30, 20): 68, 43 and 203,
    // 123, which the shape tools take as tile pixels (3, 4) and (30, 20).
    constexpr int kCell3X = 70, kCell4Y = 45, kCell30X = 205, kCell20Y = 125;

    TEST(LineTool, SnappedDragDrawsThePlatformLineAndPushesUndo)
    {
        const KivrelRun run
            = RunKivrel("key 4\n" + Tool(2) + Drag(kCell3X, kCell4Y, kCell30X, kCell20Y));
        EXPECT_EQ(
            ChangedTilePixels(run, "before", "after"), PlatformShape([] { Line(30, 20, 3, 4); }));
        EXPECT_EQ(TilePixel(run, "after", 3, 4), 4);
        EXPECT_EQ(run.Pixel("after", 53 + 5 * 30, 23 + 5 * 20), 4) << "canvas cell (30, 20)";
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(run.Pixel("after", 2 + x, 71 + y), TilePixel(run, "before", x, y))
                    << "undo slot 1 holds the tile before, at " << x << "," << y;
        EXPECT_EQ(ChangedOutside(run, "before", "after"), "");
    }

    TEST(LineTool, RubberBandFollowsThePointerInXor)
    {
        const KivrelRun run = RunKivrel(Tool(2)
            + "move 600 340\nshot before\nmove 70 45\npress\nmove 120 80\nshot band\nrelease\n");
        // The band runs from the snapped press (68, 43) to the snapped pointer (118, 78).
        std::set<std::pair<int, int>> band;
        ResetGraphicsState();
        int driver = EGA, mode = EGAHi;
        InitGraph(driver, mode, "");
        XorLine(68, 43, 118, 78, 15);
        for (int y = 43; y <= 78; ++y)
            for (int x = 68; x <= 118; ++x)
                if (GetPixel(x, y) != 0)
                    band.insert({ x, y });
        CloseGraph();
        ResetGraphicsState();
        ASSERT_EQ(band.size(), 51U);
        // The first move took the mark of the press point away with the band of no length.
        for (const auto& [x, y] : band)
            EXPECT_EQ(run.Pixel("band", x, y), run.Pixel("before", x, y) ^ 15) << x << "," << y;
    }

    TEST(LineTool, UnsnappedDragPastTheCanvasStaysInTheTile)
    {
        // x 252 is tile column 40: the line is clipped at the tile's right edge, and the band
        // that crossed the canvas frame leaves no trace there.
        const KivrelRun run = RunKivrel("key 4\nkey #\n" + Tool(2) + Drag(100, 100, 252, 150));
        EXPECT_EQ(
            ChangedTilePixels(run, "before", "after"), PlatformShape([] { Line(40, 26, 10, 16); }));
        EXPECT_EQ(ChangedOutside(run, "before", "after"), "");
    }

    TEST(LineTool, MouseIsHeldToTheCanvasAndFreedAfterwards)
    {
        // Dragged far up and left, the mouse stops at (55, 25), which snaps to tile pixel (0, 0).
        const KivrelRun run = RunKivrel("key 4\n" + Tool(2) + Drag(kCell3X, kCell4Y, 10, 10)
            + "click 314 241\nmove 600 340\nkey Space\nshot last\n");
        EXPECT_EQ(
            ChangedTilePixels(run, "before", "after"), PlatformShape([] { Line(0, 0, 3, 4); }));
        // The palette far right of the canvas could be clicked again: Space plots in white.
        EXPECT_EQ(TilePixel(run, "last", 0, 0), 15);
    }

    struct BoxCase {
        const char* name;
        std::string steps;
        std::function<void()> expected;
    };

    TEST(BoxTool, OutlineAndBarEitherWayClippedToTheTile)
    {
        const BoxCase cases[] = {
            { "outline, upper left first", Tool(4) + Drag(kCell3X, kCell4Y, kCell30X, kCell20Y),
                [] { Rectangle(3, 4, 30, 20); } },
            { "outline, lower right first", Tool(4) + Drag(kCell30X, kCell20Y, kCell3X, kCell4Y),
                [] { Rectangle(3, 4, 30, 20); } },
            { "filled, lower right first", Tool(6) + Drag(kCell30X, kCell20Y, kCell3X, kCell4Y),
                [] { Bar(3, 4, 30, 20); } },
            { "outline to column 40", "key #\n" + Tool(4) + Drag(100, 100, 252, 150),
                [] { Rectangle(10, 16, 40, 26); } },
            { "filled to column and row 40", "key #\n" + Tool(6) + Drag(100, 100, 252, 224),
                [] { Bar(10, 16, 39, 39); } },
        };
        for (const auto& c : cases) {
            const KivrelRun run = RunKivrel("key 4\n" + c.steps);
            const Pixels changed = ChangedTilePixels(run, "before", "after");
            EXPECT_EQ(changed, PlatformShape(c.expected)) << c.name;
            for (const auto& [x, y] : changed)
                EXPECT_EQ(TilePixel(run, "after", x, y), 4) << c.name;
            EXPECT_EQ(ChangedOutside(run, "before", "after"), "") << c.name;
        }
    }

    TEST(CircleTool, RadiusFromTheDragInTilePixels)
    {
        // Pressed at raw (105, 75): the centre is the snapped (103, 73), tile pixel (10, 10).
        const BoxCase cases[] = {
            { "25 pixels right: R 5", Tool(3) + Drag(105, 75, 128, 73), [] { Circle(10, 10, 5); } },
            { "25 pixels down from y 73: R 6", Tool(3) + Drag(105, 75, 103, 98),
                [] { Circle(10, 10, 6); } },
            { "no movement: R 0", Tool(3) + Drag(105, 75, 105, 75), [] { Circle(10, 10, 0); } },
            { "filled", Tool(5) + Drag(105, 75, 128, 73),
                [] {
                    Circle(10, 10, 5);
                    FloodFill(10, 10, 15);
                } },
            // Centre (223, 193), tile pixel (34, 34); dx -26 and dy 249 - 282 give R 8.
            { "reaching past the tile", Tool(3) + Drag(225, 195, 249, 219),
                [] { Circle(34, 34, 8); } },
        };
        for (const auto& c : cases) {
            const KivrelRun run = RunKivrel("key 4\n" + c.steps);
            EXPECT_EQ(ChangedTilePixels(run, "before", "after"), PlatformShape(c.expected))
                << c.name;
            EXPECT_EQ(ChangedOutside(run, "before", "after"), "") << c.name;
        }
    }

    TEST(FillTool, PressFillsTheAreaUnderThePointer)
    {
        const KivrelRun run = RunKivrel("key 2\n" + Tool(8) + Drag(105, 75, 105, 75));
        Pixels face;
        for (int y = 1; y <= 34; ++y)
            for (int x = 5; x <= 38; ++x)
                face.insert({ x, y });
        EXPECT_EQ(ChangedTilePixels(run, "before", "after"), face);
        EXPECT_EQ(TilePixel(run, "after", 20, 20), 2);
        EXPECT_EQ(ChangedOutside(run, "before", "after"), "");
    }

    TEST(ReplaceColour, TwoPicksReplaceInsideTheRectangle)
    {
        // The rectangle covers tile pixels (3..30, 4..20) of the blank tile: column 3 is dark
        // grey, column 4 black, the rest light grey. The old colour is picked on the grid line
        // corner at (56, 31), which takes cell (1, 2) below and right of it, black; the new one
        // from swatch 12.
        const KivrelRun run
            = RunKivrel(Tool(7) + kShotBefore + DragOnly(kCell30X, kCell20Y, kCell3X, kCell4Y)
                + "shot panel\nclick 56 31\nshot second\nclick 314 198\n" + kShotAfter);
        Pixels column4;
        for (int y = 4; y <= 20; ++y)
            column4.insert({ 4, y });
        EXPECT_EQ(ChangedTilePixels(run, "before", "after"), column4);
        EXPECT_EQ(TilePixel(run, "after", 4, 4), 12);
        EXPECT_EQ(ChangedOutside(run, "before", "after"), "") << "the panel is gone";
        // The panel asks twice: blue text first, then red.
        auto count = [&](const std::string& shot, int colour) {
            int n = 0;
            for (int y = 305; y <= 315; ++y)
                for (int x = 20; x <= 164; ++x)
                    n += run.Pixel(shot, x, y) == colour ? 1 : 0;
            return n;
        };
        EXPECT_GT(count("panel", 1), 50);
        EXPECT_EQ(count("panel", 4), 0);
        EXPECT_GT(count("second", 4), 50);
        EXPECT_EQ(count("second", 1), 0);
    }

    TEST(ReplaceColour, PickThatIsNotALeftClickReplacesNothing)
    {
        const KivrelRun run
            = RunKivrel(Tool(7) + kShotBefore + DragOnly(kCell30X, kCell20Y, kCell3X, kCell4Y)
                + "move 57 33\npress right\nrelease\nclick 314 198\n" + kShotAfter);
        EXPECT_TRUE(ChangedTilePixels(run, "before", "after").empty());
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(run.Pixel("after", 2 + x, 71 + y), TilePixel(run, "before", x, y))
                    << "the undo copy was pushed";
        EXPECT_TRUE(editor.tileDirty);
        EXPECT_EQ(ChangedOutside(run, "before", "after"), "");
    }

} // namespace
} // namespace kivrel::testing
