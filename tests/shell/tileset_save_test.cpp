// Saving the edited tile: a new set, a position in an existing one, the position box's keys and
// clicks, and the name field kept.
#include "shell/tileset_fixture.h"

#include "editor/edit_history.h"

#include <cstdlib>
#include <filesystem>

namespace kivrel::testing {
namespace {

    using TileSetSave = TileSetCommandTest;

    // A red pixel plotted in the middle: the tile now differs from every cell.
    const std::string kDraw = "key 4\nkey Center\nkey Space\n";
    // S, the dialog's offered name or a typed one taken with Enter.
    std::string SaveSteps(const std::string& typed = "")
    {
        return "key S\n" + (typed.empty() ? "" : "type " + typed + "\n") + "key Enter\n";
    }

    TEST_F(TileSetSave, ANewSetHoldsTheTileAlone)
    {
        MakeSet("OLD.TIL", 12);
        const KivrelRun run = Run(ReadSteps("OLD") + kDraw + kPointerAway + "shot before\n"
            + SaveSteps("NEW") + kPointerAway + "shot s\n");
        const TileRecord tile = TileInShot(run, "before");
        EXPECT_EQ(Contents("NEW.TIL"), AsText(tile));
        EXPECT_EQ(AsText(TileInShot(run, "s", 354, 20)), AsText(tile)) << "cell 1";
        for (int p = 2; p <= kMaxTiles; ++p)
            EXPECT_TRUE(EmptyCell(run, "s", p)) << p;
        EXPECT_FALSE(AuthorShown(run, "s"));
        EXPECT_EQ(editor.currentTileNumber, 1);
        EXPECT_FALSE(editor.tileDirty);
        EXPECT_EQ(editor.displayedSetFile.path, DosRoot() + "\\NEW.TIL");
        EXPECT_EQ(editor.tileSetFile.name, "NEW.TIL");
        // "Image: NEW.TIL(1)", 17 characters, framed from x 50 to 8 * 17 + 62.
        EXPECT_EQ(run.Pixel("s", 8 * 17 + 62, 300), 3);
        EXPECT_EQ(Contents("OLD.TIL"), SetBytes(12));

        // A first row that reads as a name shows under the grid as what the file now holds.
        const KivrelRun named
            = Run("key 4\nkey Space\n" + SaveSteps("AT") + kPointerAway + "shot s\n");
        EXPECT_EQ(Contents("AT.TIL")[0], '\x40'); // "@", then a zero byte
        EXPECT_TRUE(AuthorShown(named, "s"));
        EXPECT_EQ(named.Pixel("s", 354, 20), 0) << "cell 1 shows the name field black";
    }

    TEST_F(TileSetSave, APositionPastTheEndExtendsWithZeroRecords)
    {
        MakeSet("SET.TIL", 3);
        const KivrelRun run = Run(ReadSteps("SET") + kDraw + kPointerAway + "shot before\n"
            + SaveSteps() + "type 5\nkey Enter\n" + kPointerAway + "shot s\n");
        const std::string set = Contents("SET.TIL");
        ASSERT_EQ(set.size(), 4000u);
        EXPECT_EQ(set.substr(0, 2400), SetBytes(3));
        EXPECT_EQ(RecordOf(set, 4), std::string(800, '\0'));
        EXPECT_EQ(RecordOf(set, 5), AsText(TileInShot(run, "before")));
        // The grid shows the set as it now is: cells 4 and 5 changed and nothing else; the
        // zero record at 4 is a black tile, no longer an empty cell.
        const CellOrigin four = GridCellOrigin(4);
        const CellOrigin five = GridCellOrigin(5);
        const auto inCell = [](const CellOrigin& cell, int x, int y) {
            return x >= cell.x && x < cell.x + 40 && y >= cell.y && y < cell.y + 40;
        };
        for (int y = 20; y < 320; ++y) {
            for (int x = 354; x < 640; ++x) {
                if (!inCell(four, x, y) && !inCell(five, x, y)
                    && run.Pixel("s", x, y) != run.Pixel("before", x, y))
                    ADD_FAILURE() << "changed at " << x << "," << y;
            }
        }
        EXPECT_EQ(CountColour(run, "s", four.x, four.y, four.x + 39, four.y + 39, Black), 1600);
        EXPECT_EQ(editor.currentTileNumber, 5);
        EXPECT_FALSE(editor.tileDirty);
    }

    TEST_F(TileSetSave, ThePositionBoxTakesKeysAndClicks)
    {
        struct Case {
            const char* name;
            std::string steps;
            int position; // 0: nothing saved
        };
        // The tile comes from position 7; "click" steps point at screen places.
        const Case cases[] = {
            { "Enter takes the tile's own", "key Enter\n", 7 },
            { "OK takes the tile's own", "click 331 120\n", 7 },
            { "3 and Enter", "type 3\nkey Enter\n", 3 },
            { "second row, seventh column", "click 600 100\n", 14 },
            { "above the grid counts for the first row", "click 400 5\n", 2 },
            { "below the grid asks again", "click 400 340\nkey Esc\n", 0 },
            { "second row, first column", "click 360 115\n", 8 },
            { "a click on nothing asks again", "click 200 200\nclick 360 115\n", 8 },
            { "43 asks again", "type 43\nkey Enter\ntype 9\nkey Enter\n", 9 },
            { "a word asks again", "type zz\nkey Enter\ntype 9\nkey Enter\n", 9 },
            { "a negative number asks again", "type -5\nkey Enter\ntype 9\nkey Enter\n", 9 },
            { "Esc", "key Esc\n", 0 },
            { "Cancel", "click 60 120\n", 0 },
        };
        for (const Case& c : cases) {
            MakeSet("SET.TIL", 20);
            Run(ReadSteps("SET") + "click 600 40\n" + kDraw + SaveSteps() + c.steps);
            const std::string set = Contents("SET.TIL");
            int changed = 0;
            for (int p = 1; p <= 20; ++p) {
                if (RecordOf(set, p) != RecordOf(SetBytes(20), p))
                    changed = changed == 0 ? p : -1;
            }
            EXPECT_EQ(changed, c.position) << c.name;
            EXPECT_EQ(editor.tileDirty, c.position == 0) << c.name;
            EXPECT_EQ(editor.currentTileNumber, c.position == 0 ? 7 : c.position) << c.name;
        }
    }

    // A new tile belongs to no set: the tile it replaced keeps its place in the set, and the
    // position box, offering none, asks again on Enter or OK.
    TEST_F(TileSetSave, AfterNewThePositionIsAskedFor)
    {
        for (const char* accept : { "key Enter\n", "click 331 120\n" }) {
            MakeSet("SET.TIL", 20);
            Run(ReadSteps("SET") + "click 600 40\nkey X\nkey Y\n" + kDraw + SaveSteps() + accept
                + "type 9\nkey Enter\n");
            const std::string set = Contents("SET.TIL");
            EXPECT_TRUE(RecordOf(set, 7) == RecordOf(SetBytes(20), 7)) << accept;
            EXPECT_FALSE(RecordOf(set, 9) == RecordOf(SetBytes(20), 9)) << accept;
            EXPECT_EQ(editor.currentTileNumber, 9);
            EXPECT_FALSE(editor.tileDirty);
        }
    }

    TEST_F(TileSetSave, WithoutAMouseEnterSavesOverTheSameTile)
    {
        MakeSet("SET.TIL", 20);
        const KivrelRun run = Run(ReadSteps("SET") + "key Alt-L\ntype 7\nkey Enter\n" + kDraw
                + SaveSteps() + "shot box\nkey Enter\n",
            {}, true);
        // "Hit the Esc key to abort, or" starts the box without a mouse.
        EXPECT_GT(CountColour(run, "box", 50, 69, 280, 76, 5), 0);
        EXPECT_NE(RecordOf(Contents("SET.TIL"), 7), RecordOf(SetBytes(20), 7));
        EXPECT_FALSE(editor.tileDirty);
    }

    TEST_F(TileSetSave, TheNameFieldSurvivesASaveIntoPositionOne)
    {
        const std::string named = "Ann" + std::string(18, '\0') + SetBytes(3).substr(21);
        MakeFile("SET.TIL", named);
        // Loaded from cell 1, its top row black; a pixel plotted there and one in the middle.
        const KivrelRun run = Run(ReadSteps("SET")
            + "click 360 25\nkey 5\nkey Right\nkey "
              "Space\nkey Center\nkey Space\n"
            + SaveSteps() + "key Enter\n" + kPointerAway + "shot s\n");
        const std::string set = Contents("SET.TIL");
        EXPECT_EQ(set.substr(0, 21), named.substr(0, 21));
        EXPECT_EQ(set[20 * 20 + 10], '\x51') << "the middle pixel saved";
        EXPECT_EQ(set.substr(800), named.substr(800));
        EXPECT_TRUE(AuthorShown(run, "s"));
        EXPECT_EQ(run.Pixel("s", 355, 20), 0) << "the grid shows the name field as black";
    }

    TEST_F(TileSetSave, ASetWithoutANameTakesTileOneWhole)
    {
        // No name: the field's first byte, 0x11, is not printable; the 21 bytes are pixels.
        MakeSet("SET.TIL", 3);
        const KivrelRun run = Run(ReadSteps("SET") + "click 360 25\nkey 5\nkey Right\nkey Space\n"
            + kPointerAway + "shot before\n" + SaveSteps() + "key Enter\n");
        const std::string set = Contents("SET.TIL");
        EXPECT_EQ(RecordOf(set, 1), AsText(TileInShot(run, "before")));
        EXPECT_EQ(set.substr(800), SetBytes(3).substr(800));
    }

    TEST_F(TileSetSave, AnotherExistingSetIsShownBeforeThePosition)
    {
        MakeSet("ONE.TIL", 5);
        MakeSet("TWO.TIL", 9);
        const KivrelRun run = Run(ReadSteps("ONE") + kDraw + SaveSteps("TWO") + kPointerAway
            + "shot box\ntype 2\nkey Enter\n" + kPointerAway + "shot s\n");
        EXPECT_EQ(CellCentre(run, "box", 9), SetColour(9)) << "TWO is shown while asking";
        EXPECT_EQ(RecordOf(Contents("TWO.TIL"), 9), RecordOf(SetBytes(9), 9));
        EXPECT_NE(RecordOf(Contents("TWO.TIL"), 2), RecordOf(SetBytes(9), 2));
        EXPECT_EQ(Contents("ONE.TIL"), SetBytes(5));
        EXPECT_EQ(editor.displayedSetFile.name, "TWO.TIL");
    }

    // The save dialog offers the set's bare name in the set's own folder, wherever the start or
    // an earlier dialog left the current directory: S, Enter, Enter saves back into that set.
    TEST_F(TileSetSave, TheOfferedNameIsTheSetWhereverTheDialogsWent)
    {
        struct Case {
            const char* name;
            std::string beforeSave;
        };
        const Case cases[] = {
            { "started from another folder", "" },
            { "a cancelled dialog went elsewhere", "key R\ntype OTHER\\\nkey Enter\nkey Esc\n" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            MakeDir("SUB");
            MakeDir("OTHER");
            MakeFile("SUB/SET.TIL", SetBytes(4));
            const KivrelRun run = Run("click 400 30\n" + kDraw + kPointerAway + "shot before\n"
                    + c.beforeSave + SaveSteps() + "key Enter\n",
                { "SUB/SET" });
            const std::string set = Contents("SUB/SET.TIL");
            EXPECT_EQ(RecordOf(set, 2), AsText(TileInShot(run, "before")));
            EXPECT_EQ(RecordOf(set, 1), RecordOf(SetBytes(4), 1));
            EXPECT_EQ(set.size(), SetBytes(4).size());
            EXPECT_FALSE(std::filesystem::exists("SET.TIL"));
            EXPECT_FALSE(std::filesystem::exists("OTHER/SET.TIL"));
            EXPECT_FALSE(editor.tileDirty);
            std::filesystem::remove_all("SUB");
            std::filesystem::remove_all("OTHER");
        }
    }

    // A path typed whole, longer than the 22 characters the Name field shows: the set is made
    // in the folder it names ("~" the home folder), under its whole name.
    TEST_F(TileSetSave, ALongTypedPathSavesIntoTheFolderItNames)
    {
        MakeDir("home/tile-sets");
        const std::string savedHome = std::getenv("HOME");
        setenv("HOME", (root_ / "home").c_str(), 1);
        const KivrelRun run
            = Run(kDraw + kPointerAway + "shot before\n" + SaveSteps("~/tile-sets/scratch.til"));
        setenv("HOME", savedHome.c_str(), 1);
        // A name no file has yet makes the set in capitals.
        EXPECT_EQ(Contents("home/tile-sets/SCRATCH.TIL"), AsText(TileInShot(run, "before")));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ / "home/tile-sets"),
                      std::filesystem::directory_iterator()),
            1);
        EXPECT_EQ(editor.tileSetFile.name, "SCRATCH.TIL");
        EXPECT_FALSE(editor.tileDirty);
    }

    TEST_F(TileSetSave, OnAHostThatKeepsNothingTheSavedTileStaysUnsaved)
    {
        struct KeepingNothing {
            KeepingNothing() { SetHostKeepsFiles(false); }
            ~KeepingNothing() { SetHostKeepsFiles(true); }
        };
        const KivrelRun run = [&] {
            const KeepingNothing host;
            return Run(kDraw + kPointerAway + "shot before\n" + SaveSteps("NEW"));
        }();
        EXPECT_EQ(Contents("NEW.TIL"), AsText(TileInShot(run, "before")));
        EXPECT_TRUE(editor.tileDirty);
        EXPECT_TRUE(EditHistory().Unsaved());
        EXPECT_EQ(editor.tileSetFile.name, "NEW.TIL");
        EXPECT_EQ(editor.currentTileNumber, 1);
    }

} // namespace
} // namespace kivrel::testing
