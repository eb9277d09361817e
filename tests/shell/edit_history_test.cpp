// The edited tile's history in the whole editor: every kind of change taken back with Ctrl-Z and
// done again with Ctrl-Y, the unsaved mark through a save, loads from the grid taken back with
// their set and position, and a long random session undone to its start and redone to its end.
#include "editor/edit_history.h"
#include "shell/tileset_fixture.h"

#include <random>

namespace kivrel::testing {
namespace {

    // The pointer parked where it covers nothing compared here.
    const std::string kAway = "move 600 340\n";

    std::string Cell(int x, int y)
    {
        return std::to_string(CellX(x)) + " " + std::to_string(CellY(y));
    }
    std::string ToolButton(int tool)
    {
        return "click " + std::to_string(ToolButtonLeft(tool) + 10) + " 262\n";
    }
    std::string Drag(int x1, int y1, int x2, int y2)
    {
        return "move " + Cell(x1, y1) + "\npress\nmove " + Cell(x2, y2) + "\nrelease\n";
    }
    std::string GridClick(int position)
    {
        const CellOrigin cell = GridCellOrigin(position);
        return "click " + std::to_string(cell.x + 20) + " " + std::to_string(cell.y + 20) + "\n";
    }

    // Screen pixels of a rectangle of a shot, row by row.
    std::vector<int> Area(
        const KivrelRun& run, const std::string& shot, int x1, int y1, int x2, int y2)
    {
        std::vector<int> pixels;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                pixels.push_back(run.Pixel(shot, x, y));
        return pixels;
    }
    // The tile, then its canvas's cells (the cursor's outline on the grid lines is no part of it).
    std::vector<int> TileAndCanvas(const KivrelRun& run, const std::string& shot)
    {
        std::vector<int> pixels
            = Area(run, shot, kTileAreaX, kTileAreaY, kTileAreaX + 39, kTileAreaY + 39);
        for (int y = 0; y < kTileSide; ++y)
            for (int x = 0; x < kTileSide; ++x)
                pixels.push_back(run.Pixel(shot, CellX(x), CellY(y)));
        return pixels;
    }
    // The three undo slots.
    std::vector<int> Slots(const KivrelRun& run, const std::string& shot)
    {
        return Area(run, shot, kTileAreaX, UndoSlotTop(1), kTileAreaX + 39, UndoSlotTop(3) + 39);
    }

    // A few red pixels that make the tile look different under every flip, turn and shift.
    const std::string kMarks = "key 4\nkey Center\nkey Right\nkey Space\nkey Space\nkey Down\nkey "
                               "Space\nkey Ctrl-Home\nkey Space\n";

    struct StepCase {
        const char* name;
        std::string setUp; // not part of the step
        std::string step;
    };

    TEST(EditHistory, EveryKindOfChangeIsOneStepTakenBackAndDoneAgain)
    {
        const StepCase cases[] = {
            { "freehand stroke", "key 4\n", Drag(5, 5, 12, 9) + "move " + Cell(20, 30) + "\n" },
            { "Space plot", "key 4\nkey Center\n", "key Space\n" },
            { "line", "key 4\n" + ToolButton(2), Drag(6, 6, 30, 20) },
            { "circle", "key 4\n" + ToolButton(3), Drag(20, 20, 26, 24) },
            { "box", "key 4\n" + ToolButton(4), Drag(8, 8, 30, 25) },
            { "filled circle", "key 4\n" + ToolButton(5), Drag(20, 20, 25, 25) },
            { "filled box", "key 4\n" + ToolButton(6), Drag(8, 8, 30, 25) },
            { "colour replacement", kMarks + ToolButton(7),
                Drag(5, 1, 38, 34) + "click " + Cell(10, 10) + "\nclick " + Cell(21, 20) + "\n" },
            { "fill with tool 8", kMarks + "key 2\n" + ToolButton(8),
                "click " + Cell(9, 9) + "\n" },
            { "fill at the cursor", kMarks + "key 2\nkey Center\n", "key Z\n" },
            { "lettering", "key 4\n" + ToolButton(9),
                "click " + Cell(8, 10) + "\ntype IT\nkey Enter\n" },
            { "flip left to right", kMarks, "key <\n" },
            { "flip top to bottom", kMarks, "key >\n" },
            { "rotation", kMarks, "key @\n" },
            { "shift right", kMarks, "key -\n" },
            { "shift left", kMarks, "key +\n" },
            { "shift up", kMarks, "key ^\n" },
            { "shift down", kMarks, "key |\n" },
            { "New", kMarks, "key X\nkey Y\n" },
            { "U", kMarks + "key 2\nkey Z\n", "key U\n" },
            { "undo slot click", kMarks + "key 2\nkey Z\nkey 3\nkey Z\n",
                "click 20 " + std::to_string(UndoSlotTop(2) + 20) + "\n" },
        };
        for (const StepCase& c : cases) {
            const KivrelRun run = RunKivrel(c.setUp + kAway + "shot before\n" + c.step + kAway
                + "shot after\nkey Ctrl-Z\nshot undone\nkey Ctrl-Y\nshot redone\n");
            EXPECT_NE(TileAndCanvas(run, "before"), TileAndCanvas(run, "after"))
                << c.name << ": the step changes the tile";
            EXPECT_EQ(TileAndCanvas(run, "undone"), TileAndCanvas(run, "before")) << c.name;
            EXPECT_EQ(TileAndCanvas(run, "redone"), TileAndCanvas(run, "after")) << c.name;
            EXPECT_EQ(Slots(run, "undone"), Slots(run, "after")) << c.name << ": slots untouched";
            EXPECT_EQ(Slots(run, "redone"), Slots(run, "after")) << c.name;
            EXPECT_EQ(run.Beeps(), 0) << c.name;
        }
    }

    TEST(EditHistory, ANewChangeDropsWhatCouldBeRedoneAndTheEndsBeep)
    {
        const KivrelRun run = RunKivrel("key 4\nkey Center\n" + kAway
            + "shot start\nkey Space\nshot a\nkey Right\nkey Space\nkey Ctrl-Z\nkey 2\nkey "
              "Space\nshot c\n"
              "key Ctrl-Y\nshot redo-at-end\nkey Ctrl-Z\nshot undo-c\nkey Ctrl-Z\nkey Ctrl-Z\n"
              "shot undo-past-start\n");
        EXPECT_EQ(TileAndCanvas(run, "redo-at-end"), TileAndCanvas(run, "c"));
        EXPECT_EQ(TileAndCanvas(run, "undo-c"), TileAndCanvas(run, "a"));
        EXPECT_EQ(TileAndCanvas(run, "undo-past-start"), TileAndCanvas(run, "start"));
        EXPECT_EQ(run.Beeps(), 2) << "Ctrl-Y with nothing to redo, Ctrl-Z past the start";
        EXPECT_EQ(EditHistory().UndoCount(), 0U);
        EXPECT_EQ(EditHistory().RedoCount(), 2U) << "the dropped step is gone";
    }

    using EditHistoryOfSets = TileSetCommandTest;

    TEST_F(EditHistoryOfSets, TheUnsavedMarkFollowsThroughSaveAndUndo)
    {
        MakeSet("SET.TIL", 20);
        const std::string loaded = ReadSteps("SET") + GridClick(7);
        const std::string drawn = loaded + "key 4\nkey Center\nkey Space\n";
        // S offers the set, Enter takes it; Enter in the position box saves over tile 7.
        const std::string saved = drawn + "key S\nkey Enter\nkey Enter\n";
        struct Case {
            const char* name;
            std::string steps;
            bool dirty;
        } cases[] = {
            { "drawn on a new tile, taken back", "key 4\nkey Space\nkey Ctrl-Z\n", false },
            { "and done again", "key 4\nkey Space\nkey Ctrl-Z\nkey Ctrl-Y\n", true },
            { "loaded", loaded, false },
            { "drawn", drawn, true },
            { "drawn, taken back", drawn + "key Ctrl-Z\n", false },
            { "saved", saved, false },
            { "saved, taken back past the save", saved + "key Ctrl-Z\n", true },
            { "and done again up to it", saved + "key Ctrl-Z\nkey Ctrl-Y\n", false },
            { "changed after the save, taken back to it", saved + "key 2\nkey Space\nkey Ctrl-Z\n",
                false },
            { "changed after the save, taken back, changed otherwise, taken back",
                saved + "key 2\nkey Space\nkey Ctrl-Z\nkey 3\nkey Right\nkey Space\nkey Ctrl-Z\n",
                false },
        };
        for (const Case& c : cases) {
            MakeSet("SET.TIL", 20);
            RunKivrel(c.steps);
            EXPECT_EQ(editor.tileDirty, c.dirty) << c.name;
        }
        EXPECT_EQ(RecordOf(Contents("SET.TIL"), 7).size(), size_t(kTileRecordBytes));
        EXPECT_NE(RecordOf(Contents("SET.TIL"), 7), RecordOf(SetBytes(20), 7)) << "it was saved";
    }

    TEST_F(EditHistoryOfSets, TakingBackALoadBringsBackTheTileItsSetAndPosition)
    {
        MakeSet("SET.TIL", 20);
        MakeSet("OTHER.TIL", 20);
        // Tile 3 of SET changed and unsaved, then tile 9 of OTHER taken for editing (the
        // question answered with OK), then Alt-L tile 12.
        const KivrelRun run = RunKivrel(ReadSteps("SET") + GridClick(3)
            + "key 0\nkey Center\nkey Space\n" + kAway + "shot edited\n" + ReadSteps("OTHER")
            + GridClick(9) + "key Y\n" + kAway + "shot other\nkey Alt-L\ntype 12\nkey Enter\n"
            + kAway + "shot twelve\nkey Ctrl-Z\n" + kAway + "shot back-to-other\nkey Ctrl-Z\n"
            + kAway + "shot back\n");
        EXPECT_EQ(TileCentre(run, "other"), SetColour(9));
        EXPECT_EQ(TileCentre(run, "twelve"), SetColour(12));
        EXPECT_EQ(TileAndCanvas(run, "back-to-other"), TileAndCanvas(run, "other"));
        EXPECT_EQ(TileAndCanvas(run, "back"), TileAndCanvas(run, "edited"));
        EXPECT_EQ(TileCentre(run, "back"), 0) << "the pixel drawn before the load";
        EXPECT_EQ(editor.tileSetFile.name, "SET.TIL");
        EXPECT_EQ(editor.currentTileNumber, 3);
        EXPECT_TRUE(editor.tileDirty);
        EXPECT_EQ(editor.labelSetName, "SET.TIL");
        EXPECT_EQ(editor.labelTileNumber, 3);
        EXPECT_EQ(editor.displayedSetFile.name, "OTHER.TIL") << "the grid stays as it is";
    }

    // The edited tile's place moves with a swap, and the history follows: taking back a later
    // load brings the tile back at its new place, still unsaved.
    TEST_F(EditHistoryOfSets, ALoadTakenBackAfterASwapKeepsTheSwappedPlace)
    {
        MakeSet("SET.TIL", 20);
        RunKivrel(ReadSteps("SET") + GridClick(5) + "key 0\nkey Center\nkey Space\n"
            + "key Alt-S\ntype 5\nkey Enter\ntype 6\nkey Enter\nkey y\n" + GridClick(9)
            + "key Y\nkey Ctrl-Z\n");
        EXPECT_EQ(editor.currentTileNumber, 6);
        EXPECT_EQ(editor.labelTileNumber, 6);
        EXPECT_TRUE(editor.tileDirty);
        EXPECT_EQ(RecordOf(Contents("SET.TIL"), 6), RecordOf(SetBytes(20), 5)) << "swapped";
    }

    // --- A long random session -------------------------------------------------------------------

    // Random changes of every kind that need no file: colours, cursor moves, plots, fills,
    // transforms, the undo copies, tool drags and freehand strokes.
    std::string RandomSession(uint32_t seed, int commands)
    {
        std::mt19937 random(seed);
        const auto below = [&](int n) { return int(random() % uint32_t(n)); };
        const char* keys[] = { "Space", "Space", "Space", "Z", "<", ">", "@", "-", "+", "^", "|",
            "U", "Up", "Down", "Left", "Right", "Home", "PgDn", "Center" };
        std::string script;
        int tool = 1;
        for (int i = 0; i < commands; ++i) {
            const int kind = below(100);
            if (kind < 15) {
                script += std::string("key ") + "0123456789ABCDEF"[below(16)] + "\n";
            } else if (kind < 70) {
                script += std::string("key ") + keys[below(int(std::size(keys)))] + "\n";
            } else if (kind < 75) {
                script += "click 20 " + std::to_string(UndoSlotTop(1 + below(3)) + 5 + below(30))
                    + "\n";
            } else if (kind < 82) {
                // Tools 1, 2, 4, 6 and 8: no boxes or second clicks to answer.
                const int tools[] = { 1, 2, 4, 6, 8 };
                tool = tools[below(5)];
                script += ToolButton(tool);
            } else {
                script += Drag(below(40), below(40), below(40), below(40));
            }
        }
        return script;
    }

    TEST(EditHistory, ALongRandomSessionUndoesToItsStartAndRedoesToItsEnd)
    {
        constexpr int kCommands = 10000;
        // More presses than steps: the surplus beeps at either end.
        constexpr int kPresses = kCommands + 10;
        const KivrelRun run = RunKivrel(kAway + "shot start\n" + RandomSession(20261213, kCommands)
            + kAway + "shot end\n" + Repeat("key Ctrl-Z", kPresses) + kAway + "shot undone\n"
            + Repeat("key Ctrl-Y", kPresses) + kAway + "shot redone\n");
        const size_t steps = EditHistory().UndoCount();
        EXPECT_GT(steps, size_t(kCommands / 3)) << "most commands change the tile";
        EXPECT_EQ(EditHistory().RedoCount(), 0U);
        EXPECT_EQ(run.Beeps(), 2 * (kPresses - int(steps)));
        EXPECT_NE(TileAndCanvas(run, "start"), TileAndCanvas(run, "end"));
        EXPECT_EQ(TileAndCanvas(run, "undone"), TileAndCanvas(run, "start"));
        EXPECT_EQ(TileAndCanvas(run, "redone"), TileAndCanvas(run, "end"));
    }

} // namespace
} // namespace kivrel::testing
