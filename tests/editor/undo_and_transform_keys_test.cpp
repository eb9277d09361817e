// The keys and clicks of the undo history, the transforms and the fill, through the whole editor.
#include "editor_fixture.h"
#include "shell/kivrel_run.h"

#include "editor/fill.h"
#include "editor/transforms.h"

#include <functional>

namespace kivrel::testing {
namespace {

    // A few pixels in three colours that every transform moves somewhere else.
    const std::string kPattern = "key 4\n" + CursorTo(6, 2) + "key Space\nkey 9\n" + CursorTo(10, 3)
        + "key Space\nkey e\n" + CursorTo(30, 30) + "key Space\n" + CursorTo(5, 34) + "key Space\n";

    Tile ShotTile(const KivrelRun& run, const std::string& shot, int top = kTileAreaY)
    {
        Tile tile {};
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                tile[y][x] = static_cast<uint8_t>(run.Pixel(shot, kTileAreaX + x, top + y));
        return tile;
    }

    // What an operation makes of a tile, run directly on a fresh screen.
    Tile Applied(const Tile& before, const std::function<void()>& operation)
    {
        ResetProgramState();
        ResetGraphicsState();
        int driver = EGA, mode = EGAHi;
        InitGraph(driver, mode, "");
        WriteTile(before);
        operation();
        const Tile after = ReadTile();
        CloseGraph();
        ResetGraphicsState();
        return after;
    }

    struct KeyCase {
        const char* key;
        std::function<void()> operation;
    };

    TEST(TransformKeys, EachKeyRunsItsTransformAfterAnUndoCopy)
    {
        const KeyCase cases[] = {
            { "<", [] { FlipRotate(FaceTransform::FlipLeftRight); } },
            { ">", [] { FlipRotate(FaceTransform::FlipTopBottom); } },
            { "@", [] { FlipRotate(FaceTransform::RotateClockwise); } },
            { "-", [] { ShiftFace(ShiftDirection::Right); } },
            { "+", [] { ShiftFace(ShiftDirection::Left); } },
            { "^", [] { ShiftFace(ShiftDirection::Up); } },
            { "|", [] { ShiftFace(ShiftDirection::Down); } },
        };
        for (const auto& c : cases) {
            const KivrelRun run = RunKivrel(
                kPattern + "key 2\nshot before\nkey " + std::string(c.key) + "\nshot after\n");
            const Tile before = ShotTile(run, "before");
            EXPECT_EQ(ShotTile(run, "after"), Applied(before, c.operation)) << c.key;
            EXPECT_NE(ShotTile(run, "after"), before) << c.key;
            EXPECT_EQ(ShotTile(run, "after", UndoSlotTop(1)), before) << c.key;
            EXPECT_EQ(run.Beeps(), 0) << c.key;
        }
    }

    TEST(UndoKeys, UAndSlotClicksPutCopiesBack)
    {
        // Three flips leave the pattern, its flip and its double flip in the slots.
        const KivrelRun run = RunKivrel(kPattern
            + "shot a\nkey <\nshot b\nkey >\nshot c\nkey <\nshot d\nkey U\nshot u\n"
              "click 20 190\nmove 600 340\nshot slot3\nclick 20 140\nmove 600 340\nshot "
              "slot2\nclick 20 140\nmove 600 340\nshot slot2again\n");
        EXPECT_EQ(ShotTile(run, "u"), ShotTile(run, "c"));
        EXPECT_EQ(ShotTile(run, "slot3"), ShotTile(run, "a"));
        EXPECT_EQ(ShotTile(run, "slot2"), ShotTile(run, "b"));
        EXPECT_EQ(ShotTile(run, "slot2again"), ShotTile(run, "b"));
        // Taking copies back leaves the history as it was.
        EXPECT_EQ(ShotTile(run, "slot2again", UndoSlotTop(1)), ShotTile(run, "c"));
        EXPECT_EQ(ShotTile(run, "slot2again", UndoSlotTop(3)), ShotTile(run, "a"));
        EXPECT_EQ(run.Beeps(), 0);
    }

    TEST(UndoKeys, ToolButtonOnePushesACopyEveryTime)
    {
        const KivrelRun run = RunKivrel(kPattern
            + "shot a\nclick 20 262\nkey Space\nshot b\nclick 20 262\nmove 600 340\nshot "
              "c\n");
        EXPECT_EQ(ShotTile(run, "c", UndoSlotTop(1)), ShotTile(run, "b"));
        EXPECT_EQ(ShotTile(run, "c", UndoSlotTop(2)), ShotTile(run, "a"));
        // Tool 2's button pushes nothing.
        const KivrelRun other = RunKivrel(kPattern + "click 45 262\nmove 600 340\nshot s\n");
        EXPECT_EQ(ShotTile(other, "s", UndoSlotTop(1)), Tile {});
    }

    TEST(FillKey, ZFillsAtTheCursorOrDoesNothing)
    {
        const KivrelRun run = RunKivrel(
            kPattern + "key 2\n" + CursorTo(20, 20) + "shot before\nkey Z\nshot after\n");
        const Tile before = ShotTile(run, "before");
        EXPECT_EQ(ShotTile(run, "after"), Applied(before, [] {
            editor.currentColour = 2;
            editor.cursorX = 20;
            editor.cursorY = 20;
            FloodFillFace(true);
        }));
        EXPECT_EQ(ShotTile(run, "after", UndoSlotTop(1)), before);

        // Outside the face, or on a pixel already in the colour: nothing, and no undo copy.
        for (const std::string& steps :
            { "key 2\n" + CursorTo(2, 10), "key 7\n" + CursorTo(20, 20) }) {
            const KivrelRun none = RunKivrel(steps + "shot before\nkey z\nshot after\n");
            EXPECT_EQ(none.Shot("before").pixels, none.Shot("after").pixels) << steps;
            EXPECT_EQ(none.Beeps(), 0);
        }
    }

    TEST(KeysWithoutMouse, TransformsUndoAndFillWork)
    {
        const KivrelRun run = RunKivrel(kPattern + "shot a\nkey @\nkey 2\n" + CursorTo(20, 20)
                + "key Z\nshot b\nkey U\nshot c\n",
            true);
        EXPECT_NE(ShotTile(run, "b"), ShotTile(run, "a"));
        EXPECT_EQ(ShotTile(run, "c", UndoSlotTop(2)), ShotTile(run, "a"));
        EXPECT_EQ(ShotTile(run, "c"), ShotTile(run, "c", UndoSlotTop(1)));
    }

} // namespace
} // namespace kivrel::testing
