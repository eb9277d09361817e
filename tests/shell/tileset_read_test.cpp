// Reading sets into the grid and taking tiles from it: R, the start-up argument, grid clicks,
// the question about unsaved changes, and Alt-L.
#include "shell/tileset_fixture.h"

#include "import/pcx_fixture.h"

namespace kivrel::testing {
namespace {

    using TileSetRead = TileSetCommandTest;

    TEST_F(TileSetRead, WholeRecordsUpToFortyTwoAreShown)
    {
        struct Case {
            int records;
            int extra;
            int shown;
        };
        const Case cases[] = {
            { 0, 0, 0 },
            { 0, 799, 0 },
            { 1, 0, 1 },
            { 3, 17, 3 },
            { 43, 0, 42 },
        };
        // A 12-tile set shown first, so that cells that become empty have to be redrawn.
        MakeSet("FULL.TIL", 12);
        for (const Case& c : cases) {
            MakeSet("SET.TIL", c.records, c.extra);
            const KivrelRun run
                = Run(ReadSteps("FULL") + ReadSteps("SET") + kPointerAway + "shot s\n");
            const std::string label = std::to_string(c.records * 800 + c.extra) + " bytes";
            for (int p = 1; p <= kMaxTiles; ++p) {
                if (p <= c.shown)
                    EXPECT_EQ(CellCentre(run, "s", p), SetColour(p)) << label << ", cell " << p;
                else
                    EXPECT_TRUE(EmptyCell(run, "s", p)) << label << ", cell " << p;
            }
            EXPECT_FALSE(AuthorShown(run, "s")) << label;
            EXPECT_EQ(editor.displayedSetFile.name, "SET.TIL") << label;
            EXPECT_EQ(editor.tileSetFile.path, DosRoot() + "\\SET.TIL") << label;
            EXPECT_EQ(editor.chosenSetFile.path, DosRoot() + "\\SET.TIL") << label;
        }
    }

    TEST_F(TileSetRead, TheNameFieldShowsBlackAndTheAuthorUnderTheGrid)
    {
        MakeFile("SET.TIL", "Ann" + std::string(18, '\0') + SetBytes(2).substr(21));
        const KivrelRun run = Run(ReadSteps("set") + kPointerAway + "shot s\n");
        const CellOrigin cell = GridCellOrigin(1);
        EXPECT_EQ(CountColour(run, "s", cell.x, cell.y, cell.x + 39, cell.y, 0), 40);
        EXPECT_EQ(run.Pixel("s", cell.x, cell.y + 1), 0);
        EXPECT_EQ(run.Pixel("s", cell.x + 1, cell.y + 1), 0);
        EXPECT_EQ(run.Pixel("s", cell.x + 2, cell.y + 1), SetColour(1));
        EXPECT_TRUE(AuthorShown(run, "s"));
        // "Tile Set By: Ann" and no more: the text ends 16 characters in.
        EXPECT_EQ(CountColour(run, "s", 360 + 8 * 16, 340, 639, 349, 15), 0);
        EXPECT_GT(CountColour(run, "s", 360 + 8 * 13, 340, 360 + 8 * 16 - 1, 349, 15), 0);
    }

    TEST_F(TileSetRead, TheCommandLineSetIsReadAtStart)
    {
        MakeDir("sets");
        MakeSet("sets/Mine.til", 5);
        const KivrelRun run = Run(kPointerAway + "shot s\n", { "sets/mine" });
        EXPECT_EQ(CellCentre(run, "s", 5), SetColour(5));
        EXPECT_TRUE(EmptyCell(run, "s", 6));
        EXPECT_EQ(editor.chosenSetFile.name, "mine.TIL");
        EXPECT_EQ(editor.displayedSetFile.path, DosRoot() + "\\sets\\Mine.til");

        // A set in a folder that is not there is reported, and the editor goes on.
        const KivrelRun missing = Run("shot box\nkey Enter\nkey 4\nshot s\n", { "nodir/set" });
        EXPECT_EQ(ErrorBoxCode(missing, "box"), 3);
        EXPECT_EQ(missing.exitCode, 0);
        EXPECT_EQ(missing.Shot("s").pixels.size(), size_t(kPageBytes));
        EXPECT_TRUE(editor.displayedSetFile.empty());
    }

    // A set named at start that does not exist yet is a new one: nothing is reported, its name
    // is shown and offered, and the first save makes it with the tile as its only record.
    TEST_F(TileSetRead, AMissingCommandLineSetIsMadeByTheFirstSave)
    {
        MakeDir("sets");
        const KivrelRun start = Run(kPointerAway + "shot s\n", { "sets/NEW" });
        EXPECT_EQ(ErrorBoxCode(start, "s"), -1);
        for (int p = 1; p <= kMaxTiles; ++p)
            EXPECT_TRUE(EmptyCell(start, "s", p)) << p;
        EXPECT_EQ(shell.windowTitle, "NEW.TIL - Kivrel");
        EXPECT_EQ(editor.tileSetFile.name, "NEW.TIL");
        EXPECT_EQ(Files().size(), 1u) << "starting makes nothing but the folder is there";

        const KivrelRun run = Run("key 4\nkey Center\nkey Space\n" + kPointerAway
                + "shot before\nkey S\nkey Enter\n" + kPointerAway + "shot s\n",
            { "sets/NEW" });
        EXPECT_EQ(Contents("sets/NEW.TIL"), AsText(TileInShot(run, "before")));
        EXPECT_EQ(AsText(TileInShot(run, "s", 354, 20)), AsText(TileInShot(run, "before")));
        EXPECT_EQ(editor.currentTileNumber, 1);
        EXPECT_FALSE(editor.tileDirty);
        EXPECT_EQ(shell.windowTitle, "NEW.TIL (1) - Kivrel");
    }

    TEST_F(TileSetRead, ReadingNeitherAsksNorTouchesTheTile)
    {
        MakeSet("SET.TIL", 3);
        const KivrelRun run
            = Run("key 4\nkey Space\n" + ReadSteps("SET") + kPointerAway + "shot s\n");
        EXPECT_EQ(run.Pixel("s", kTileAreaX, kTileAreaY), 4);
        EXPECT_TRUE(editor.tileDirty);
        EXPECT_EQ(CellCentre(run, "s", 3), SetColour(3));
    }

    TEST_F(TileSetRead, AGridClickTakesTheCellGapsIncluded)
    {
        MakeSet("SET.TIL", 42);
        struct Case {
            int x, y;
            int position;
        };
        const Case cases[] = {
            { 354, 20, 1 },
            { 394, 40, 1 }, // the one-pixel gap right of cell 1
            { 370, 70, 1 }, // the gap below it, down to the row's label
            { 395, 20, 2 },
            { 600, 100, 14 },
            { 639, 325, 42 },
        };
        for (const Case& c : cases) {
            const KivrelRun run = Run(ReadSteps("SET") + "click " + std::to_string(c.x) + " "
                + std::to_string(c.y) + "\n" + kPointerAway + "shot s\n");
            EXPECT_EQ(TileCentre(run, "s"), SetColour(c.position)) << c.x << "," << c.y;
            EXPECT_EQ(editor.currentTileNumber, c.position);
            EXPECT_EQ(editor.tileSetFile.name, "SET.TIL");
            EXPECT_FALSE(editor.tileDirty);
            // "Image: SET.TIL(n)" in green under the canvas.
            EXPECT_GT(CountColour(run, "s", 57, 300, 250, 308, 10), 0);
        }
    }

    TEST_F(TileSetRead, TheTileIsTakenAsTheGridShowsIt)
    {
        MakeFile("SET.TIL", "Ann" + std::string(18, '\0') + SetBytes(12).substr(21));
        // Cell 1 with its name field blanked, cell 20 an empty cell past the end.
        const KivrelRun run = Run(ReadSteps("SET") + "click 360 25\n" + kPointerAway
            + "shot one\nclick 600 130\n" + kPointerAway + "shot twenty\n");
        EXPECT_EQ(run.Pixel("one", kTileAreaX, kTileAreaY), 0);
        EXPECT_EQ(run.Pixel("one", kTileAreaX + 2, kTileAreaY + 1), SetColour(1));
        EXPECT_EQ(run.Pixel("twenty", kTileAreaX, kTileAreaY), 6);
        EXPECT_EQ(run.Pixel("twenty", kTileAreaX + 39, kTileAreaY + 39), 6);
        EXPECT_EQ(TileCentre(run, "twenty"), 0);
    }

    TEST_F(TileSetRead, UnsavedChangesAreAskedAbout)
    {
        MakeSet("SET.TIL", 12);
        struct Case {
            const char* answer;
            bool loads;
        };
        const Case cases[] = {
            { "key Esc\n", false },
            { "key Enter\n", true }, // the pointer starts on OK
            { "key Space\n", true },
            { "key Left\nkey Enter\n", false },
            { "key Left\nkey Right\nkey Space\n", true },
            { "key y\n", true },
            { "key O\n", true },
            { "key n\nkey Esc\n", false }, // N answers nothing
            { "click 221 120\n", true },
            { "click 77 120\n", false },
            { "click 500 300\n", false },
        };
        for (const Case& c : cases) {
            // Cell 9 (second row, second column) clicked with a plotted pixel unsaved.
            // The mouse stays where it is while the box is open: the pointer starts on OK.
            const KivrelRun run = Run(ReadSteps("SET") + "key 4\nkey Space\nclick 400 100\n"
                + "shot box\n" + c.answer + kPointerAway + "shot s\n");
            EXPECT_EQ(run.Pixel("box", 50, 92), 4) << c.answer << ": the question is shown";
            EXPECT_EQ(TileCentre(run, "s"), c.loads ? SetColour(9) : 7) << c.answer;
            EXPECT_EQ(run.Pixel("s", kTileAreaX, kTileAreaY), c.loads ? SetColour(9) : 4)
                << c.answer;
            EXPECT_EQ(editor.tileDirty, !c.loads) << c.answer;
            EXPECT_EQ(editor.currentTileNumber, c.loads ? 9 : 0) << c.answer;
        }
        // With nothing unsaved the click loads at once.
        const KivrelRun clean
            = Run(ReadSteps("SET") + "click 400 100\n" + kPointerAway + "shot s\n");
        EXPECT_EQ(TileCentre(clean, "s"), SetColour(9));
    }

    // A picture all in white, a whole page of it, as a 16-colour PCX file.
    std::string WhitePicture()
    {
        const test::Bytes line
            = test::Cat({ test::RunOf(63, 0xFF), test::RunOf(63, 0xFF), test::RunOf(63, 0xFF),
                test::RunOf(63, 0xFF), test::RunOf(63, 0xFF), test::RunOf(5, 0xFF) });
        test::Bytes data;
        for (int row = 0; row < 350; ++row)
            data.insert(data.end(), line.begin(), line.end());
        const test::Bytes file = test::PcxFile(80, data);
        return std::string(file.begin(), file.end());
    }

    // An imported face belongs to no set and is nowhere saved: taking another tile asks first.
    TEST_F(TileSetRead, AnImportedPictureCountsAsUnsaved)
    {
        MakeSet("SET.TIL", 12);
        MakeFile("WHITE.PCX", WhitePicture());
        const KivrelRun run = Run(ReadSteps("SET") + "key P\ntype WHITE.PCX\nkey Enter\nkey Enter\n"
            + "click 400 100\nshot box\nkey Esc\n" + kPointerAway + "shot s\n");
        EXPECT_EQ(run.Pixel("box", 50, 92), 4) << "the question is shown";
        EXPECT_EQ(TileCentre(run, "s"), 15) << "the imported face is kept";
        EXPECT_TRUE(editor.tileDirty);
        EXPECT_EQ(editor.currentTileNumber, 0);
    }

    TEST_F(TileSetRead, LoadTileTakesANumberFrom1To42)
    {
        MakeSet("SET.TIL", 12);
        struct Case {
            const char* typed;
            int loaded; // 0: nothing
        };
        const Case cases[] = {
            { "type 7\nkey Enter\n", 7 }, { "type 0\nkey Enter\n", 0 },
            { "type 43\nkey Enter\n", 0 }, { "type AB\nkey Enter\n", 0 }, { "key Enter\n", 0 },
            { "type 1\nkey Esc\n", 0 },
            { "type 20\nkey Enter\n", 20 }, // past the set's end: an empty cell
        };
        for (const Case& c : cases) {
            for (bool dirty : { false, true }) {
                // Unsaved changes are asked about first; Enter goes on.
                std::string steps = ReadSteps("SET");
                steps += dirty ? "key 4\nkey Space\nkey Alt-L\nkey Enter\n" : "key Alt-L\n";
                steps += c.typed;
                steps += kPointerAway + "shot s\n";
                const KivrelRun run = Run(steps);
                const int expected = c.loaded == 0 ? 7 : c.loaded <= 12 ? SetColour(c.loaded) : 0;
                EXPECT_EQ(TileCentre(run, "s"), expected) << c.typed;
                EXPECT_EQ(editor.currentTileNumber, c.loaded) << c.typed;
                EXPECT_EQ(editor.tileDirty, dirty && c.loaded == 0) << c.typed << dirty;
                EXPECT_EQ(run.Beeps(), 0) << c.typed;
            }
        }
    }

} // namespace
} // namespace kivrel::testing
