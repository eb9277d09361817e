// Swapping two tiles, writing the author name and deleting a set.
#include "shell/tileset_fixture.h"

#include "platform/hostfs/host_faults.h"

#include <filesystem>
#include <fstream>

namespace kivrel::testing {
namespace {

    using TileSetMaintenance = TileSetCommandTest;

    // Screen point inside the cell of a position.
    std::string ClickCell(int position)
    {
        const CellOrigin cell = GridCellOrigin(position);
        return "click " + std::to_string(cell.x + 20) + " " + std::to_string(cell.y + 20) + "\n";
    }

    TEST_F(TileSetMaintenance, SwapExchangesExactlyTwoRecords)
    {
        MakeSet("SET.TIL", 12);
        const KivrelRun run = Run(ReadSteps("SET") + "key Alt-S\n" + ClickCell(3) + ClickCell(10)
            + "shot ask\nkey y\n" + kPointerAway + "shot s\n");
        std::string expected = SetBytes(12);
        expected.replace(2 * 800, 800, RecordOf(SetBytes(12), 10));
        expected.replace(9 * 800, 800, RecordOf(SetBytes(12), 3));
        EXPECT_EQ(Contents("SET.TIL"), expected);
        EXPECT_EQ(CellCentre(run, "s", 3), SetColour(10));
        EXPECT_EQ(CellCentre(run, "s", 10), SetColour(3));
        // Both chosen cells framed in yellow while asking; the frames gone afterwards.
        const CellOrigin three = GridCellOrigin(3);
        EXPECT_EQ(run.Pixel("ask", three.x - 1, three.y - 1), 14);
        EXPECT_EQ(run.Pixel("s", three.x - 1, three.y - 1), 0);
        EXPECT_EQ(Files().size(), 1u) << "no temporary file left";
    }

    TEST_F(TileSetMaintenance, TypedNumbersPickAndStayInTheBox)
    {
        MakeSet("SET.TIL", 20);
        const KivrelRun run = Run(ReadSteps("SET")
            + "key Alt-S\n"
            // 4, 3 and Enter pick nothing; a third digit and zeros are not drawn.
            + "type 43\nkey Enter\nshot fortythree\ntype 7000\nshot many\n"
            + "key Backspace\nkey Backspace\nshot cleared\n"
            // An extended key is neither a digit nor Esc.
            + "key F1\ntype 15\nkey Enter\nshot first\n" + ClickCell(2) + "key y\n");
        // "Select First Tile: " ends at x 217; the two digit cells are 217..232.
        EXPECT_GT(CountColour(run, "fortythree", 217, 113, 232, 119, 1), 0);
        EXPECT_EQ(CountColour(run, "many", 233, 105, 255, 125, 1), 0) << "nothing past two digits";
        EXPECT_EQ(CountColour(run, "cleared", 217, 112, 232, 119, 1), 0);
        EXPECT_EQ(CountColour(run, "cleared", 217, 120, 232, 120, 5), 16) << "underscores back";
        const CellOrigin fifteen = GridCellOrigin(15);
        EXPECT_EQ(run.Pixel("first", fifteen.x - 1, fifteen.y - 1), 14);
        std::string expected = SetBytes(20);
        expected.replace(14 * 800, 800, RecordOf(SetBytes(20), 2));
        expected.replace(1 * 800, 800, RecordOf(SetBytes(20), 15));
        EXPECT_EQ(Contents("SET.TIL"), expected);
    }

    TEST_F(TileSetMaintenance, CancelEscAndNoWriteNothing)
    {
        MakeSet("SET.TIL", 12);
        for (const char* ending : { "key Esc\n", "click 150 130\n", "key n\n" }) {
            // No answers the confirmation after two picks; the others end the box after one.
            std::string steps = ReadSteps("SET") + "key Alt-S\n" + ClickCell(3);
            if (std::string(ending) == "key n\n")
                steps += ClickCell(4);
            steps += ending;
            steps += kPointerAway + "shot s\n";
            const KivrelRun run = Run(steps);
            EXPECT_EQ(Contents("SET.TIL"), SetBytes(12)) << ending;
            const CellOrigin three = GridCellOrigin(3);
            EXPECT_EQ(run.Pixel("s", three.x - 1, three.y - 1), 0) << ending << ": frame erased";
            EXPECT_EQ(CellCentre(run, "s", 3), SetColour(3)) << ending;
        }
    }

    TEST_F(TileSetMaintenance, SwappingKeepsTheNameAndTheEditedTilesPlace)
    {
        const std::string named = "Ann" + std::string(18, '\0') + SetBytes(12).substr(21);
        MakeFile("SET.TIL", named);
        // The tile of position 3 is edited; 3 and 1 are swapped; S, Enter, Enter saves it.
        const KivrelRun run = Run(ReadSteps("SET") + ClickCell(3)
            + "key 4\nkey Center\nkey "
              "Space\nkey Alt-S\n"
            + ClickCell(1) + ClickCell(3) + "key y\nkey S\nkey Enter\nkey Enter\n" + kPointerAway
            + "shot s\n");
        EXPECT_EQ(editor.currentTileNumber, 1);
        const std::string set = Contents("SET.TIL");
        EXPECT_EQ(set.substr(0, 21), named.substr(0, 21)) << "the name field stays";
        EXPECT_EQ(set[20 * 20 + 10], '\x43') << "the edited tile went to its new place, 1";
        EXPECT_EQ(set.substr(21, 400 - 21), RecordOf(named, 3).substr(21, 400 - 21));
        // Position 3 holds the old tile 1 as the grid showed it: its name field black.
        EXPECT_EQ(RecordOf(set, 3), std::string(21, '\0') + RecordOf(named, 1).substr(21));
        EXPECT_EQ(set.substr(3 * 800), named.substr(3 * 800));
        EXPECT_TRUE(AuthorShown(run, "s"));
    }

    TEST_F(TileSetMaintenance, ASwapExchangesWhatTheSetHoldsNow)
    {
        MakeSet("SET.TIL", 12);
        MakeSet("OTHER.TIL", 1);
        // Another program puts a new tile 5 (all colour 14) into the set after it was shown:
        // here, at the moment the editor has written a name into another set.
        const std::string imported(kTileRecordBytes, '\xEE');
        bool changed = false;
        WatchUpdateSteps([&](const std::string& step) {
            if (step != "flush folder" || changed)
                return;
            changed = true;
            std::fstream set(root_ / "SET.TIL", std::ios::in | std::ios::out | std::ios::binary);
            set.seekp(4 * kTileRecordBytes);
            set << imported;
        });
        const KivrelRun run
            = Run(ReadSteps("SET") + "key N\ntype OTHER\nkey Enter\ntype Zed\nkey Enter\nkey y\n"
                + "key Alt-S\ntype 5\nkey Enter\ntype 6\nkey Enter\nkey y\n" + kPointerAway
                + "shot s\n");
        WatchUpdateSteps({});
        ASSERT_TRUE(changed);
        std::string expected = SetBytes(12);
        expected.replace(4 * 800, 800, RecordOf(SetBytes(12), 6));
        expected.replace(5 * 800, 800, imported);
        EXPECT_EQ(Contents("SET.TIL"), expected);
        // The grid shows what was written.
        EXPECT_EQ(CellCentre(run, "s", 5), SetColour(6));
        EXPECT_EQ(CellCentre(run, "s", 6), 14);
        EXPECT_EQ(Files().size(), 2u) << "no temporary file left";
    }

    TEST_F(TileSetMaintenance, SwapWithAnEmptyCellExtendsTheSet)
    {
        MakeSet("SET.TIL", 3);
        Run(ReadSteps("SET") + "key Alt-S\n" + ClickCell(2) + ClickCell(5) + "key y\n");
        const std::string set = Contents("SET.TIL");
        ASSERT_EQ(set.size(), 4000u);
        EXPECT_EQ(RecordOf(set, 5), RecordOf(SetBytes(3), 2));
        EXPECT_EQ(RecordOf(set, 4), std::string(800, '\0'));
        // Position 2 holds the empty cell's picture: brown outline (6), black inside.
        const std::string two = RecordOf(set, 2);
        EXPECT_EQ(two.substr(0, 20), std::string(20, '\x66'));
        EXPECT_EQ(two.substr(20, 20), "\x60" + std::string(18, '\0') + "\x06");
    }

    TEST_F(TileSetMaintenance, AddNameWritesTwentyOneBytes)
    {
        struct Case {
            const char* name;
            std::string steps;
            std::string field; // empty: nothing written
            bool author;
        };
        const Case cases[] = {
            { "Ann, Y", "type Ann\nkey Enter\nkey y\n", "Ann" + std::string(18, '\0'), true },
            { "Ann, N", "type Ann\nkey Enter\nkey n\n", "", false },
            { "Ann, Enter", "type Ann\nkey Enter\nkey Enter\n", "", false },
            { "Esc in the entry", "type Ann\nkey Esc\n", "", false },
            { "empty, Y", "key Enter\nkey Y\n", std::string(21, '\0'), false },
            // Control keys beep and are not stored: a name holds text alone.
            { "control keys inside",
                "type Ann\nkey Tab\nkey Ctrl-Z\nkey Ctrl-Y\ntype Bo\nkey Enter\nkey y\n",
                "AnnBo" + std::string(16, '\0'), true },
        };
        for (const Case& c : cases) {
            MakeSet("SET.TIL", 2);
            const KivrelRun run = Run(
                ReadSteps("SET") + "key N\nkey Enter\n" + c.steps + kPointerAway + "shot s\n");
            const std::string expected
                = c.field.empty() ? SetBytes(2) : c.field + SetBytes(2).substr(21);
            EXPECT_EQ(Contents("SET.TIL"), expected) << c.name;
            EXPECT_EQ(AuthorShown(run, "s"), c.author) << c.name;
            EXPECT_EQ(Files().size(), 1u) << c.name;
        }
        // Each control key beeped; the author line reads "Tile Set By: AnnBo" to its end.
        MakeSet("SET.TIL", 2);
        const KivrelRun control = Run(ReadSteps("SET")
            + "key N\nkey Enter\ntype Ann\nkey Tab\nkey Ctrl-Z\nkey Ctrl-Y\ntype "
              "Bo\nkey Enter\nkey y\n"
            + kPointerAway + "shot s\n");
        EXPECT_EQ(control.Beeps(), 3);
        EXPECT_GT(CountColour(control, "s", 360 + 8 * 16, 340, 360 + 8 * 18 - 1, 349, 15), 0);
        EXPECT_EQ(CountColour(control, "s", 360 + 8 * 18, 340, 639, 349, 15), 0);
    }

    TEST_F(TileSetMaintenance, AddNameReadsAWholeKeyAndLeavesOtherSetsAlone)
    {
        MakeSet("SET.TIL", 2);
        MakeSet("OTHER.TIL", 1);
        // F10 answers No and is not taken by the main loop as Quit afterwards.
        const KivrelRun run = Run(ReadSteps("SET")
            + "key N\ntype OTHER\nkey Enter\ntype "
              "Bo\nkey Enter\nkey F10\n"
            + "key N\ntype OTHER\nkey Enter\ntype Bo\nkey Enter\nkey y\n" + kPointerAway
            + "shot s\n");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(Contents("OTHER.TIL"), "Bo" + std::string(19, '\0') + SetBytes(1).substr(21));
        EXPECT_EQ(Contents("SET.TIL"), SetBytes(2));
        EXPECT_FALSE(AuthorShown(run, "s")) << "the set shown is not the one named";
        EXPECT_EQ(run.Pixel("s", 420, 40), run.Pixel("s", 420, 41)) << "no quit question";
    }

    TEST_F(TileSetMaintenance, DeleteAsksAndReports)
    {
        MakeSet("SET.TIL", 2);
        MakeSet("KEEP.TIL", 2);
        const KivrelRun no
            = Run("key Alt-D\ntype KEEP\nkey Enter\nshot ask\nkey n\n" + kPointerAway + "shot s\n");
        EXPECT_TRUE(Exists("KEEP.TIL"));
        // The question's second line, "KEEP.TIL?", in light green in the box (90,94)-(220,164).
        EXPECT_GT(CountColour(no, "ask", 95, 110, 215, 130, 10), 0);

        const KivrelRun yes
            = Run("key Alt-D\ntype set\nkey Enter\nkey y\nshot told\nkey Enter\nshot s\n");
        EXPECT_FALSE(Exists("SET.TIL"));
        EXPECT_TRUE(Exists("KEEP.TIL"));
        // "SET.TIL deleted" in red in the message box.
        EXPECT_GT(CountColour(yes, "told", 95, 100, 230, 120, 4), 0);
        EXPECT_EQ(yes.exitCode, 0);
    }

    // Deleting the set the grid shows leaves no trace of it on the screen; the edited tile,
    // taken from it, is now the only copy: it keeps its pixels and counts as unsaved.
    TEST_F(TileSetMaintenance, DeletingTheShownSetClearsTheGridAndFreesTheTile)
    {
        const std::string named = "Ann" + std::string(18, '\0') + SetBytes(5).substr(21);
        struct Case {
            const char* deleted;
            bool shown;
        };
        for (const Case c : { Case { "SET", true }, Case { "KEEP", false } }) {
            MakeFile("SET.TIL", named);
            MakeSet("KEEP.TIL", 2);
            const KivrelRun run = Run(ReadSteps("SET") + "click 440 30\nkey Alt-D\ntype "
                + c.deleted + "\nkey Enter\nkey y\nkey Enter\n" + kPointerAway + "shot s\n");
            EXPECT_NE(Exists("SET.TIL"), c.shown) << c.deleted;
            EXPECT_EQ(TileCentre(run, "s"), SetColour(3)) << c.deleted << ": the tile is kept";
            for (int p = 1; p <= 5; ++p)
                EXPECT_EQ(EmptyCell(run, "s", p), c.shown) << c.deleted << ", cell " << p;
            EXPECT_EQ(AuthorShown(run, "s"), !c.shown) << c.deleted;
            EXPECT_EQ(editor.displayedSetFile.empty(), c.shown) << c.deleted;
            EXPECT_EQ(editor.tileSetFile.empty(), c.shown) << c.deleted;
            EXPECT_EQ(editor.currentTileNumber, c.shown ? 0 : 3) << c.deleted;
            EXPECT_EQ(editor.tileDirty, c.shown) << c.deleted;
            EXPECT_EQ(shell.windowTitle, c.shown ? "*Kivrel" : "SET.TIL (3) - Kivrel") << c.deleted;
            std::filesystem::remove("SET.TIL");
            std::filesystem::remove("KEEP.TIL");
        }
    }

    TEST_F(TileSetMaintenance, ALongNameStaysInsideTheDeleteBoxes)
    {
        // 22 characters, as many as the dialog's Name field takes.
        const std::string name = "LONGER-NAME-OF-SET.TIL";
        MakeSet(name, 1);
        const KivrelRun run = Run(kPointerAway + "shot before\nkey Alt-D\ntype " + name
            + "\nkey Enter\nshot ask\nkey y\nshot told\nkey Enter\n");
        EXPECT_FALSE(Exists(name));
        // The question box covers (90,94)-(220,164): nothing changes to its right.
        for (int y = 94; y <= 164; ++y)
            for (int x = 221; x < 640; ++x)
                if (run.Pixel("ask", x, y) != run.Pixel("before", x, y))
                    ADD_FAILURE() << "drawn at " << x << "," << y;
    }

} // namespace
} // namespace kivrel::testing
