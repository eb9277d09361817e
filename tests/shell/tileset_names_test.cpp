// Sets whose names differ only in case: whichever way a set is named, every command reads,
// changes or deletes that very file and leaves the other byte for byte as it was.
#include "shell/tileset_fixture.h"
#include "shell/window_title.h"
#include "ui/panels.h"

namespace kivrel::testing {
namespace {

    // Rows of the dialog in the test's folder: 0 ".", 1 "..", 2 SET.TIL, 3 set.til.
    std::string PickRowTwice(int row)
    {
        const std::string click = "click 150 " + std::to_string(145 + 10 * row) + "\n";
        return click + click;
    }

    // A set unlike SetBytes: record p all in colour 15 - p.
    std::string LowerBytes(int count)
    {
        std::string bytes;
        for (int p = 1; p <= count; ++p)
            bytes += std::string(kTileRecordBytes, char((15 - p) * 0x11));
        return bytes;
    }

    class TileSetNames : public TileSetCommandTest {
    protected:
        void SetUp() override
        {
            TileSetCommandTest::SetUp();
            MakeFile("SET.TIL", SetBytes(12));
            MakeFile("set.til", LowerBytes(6));
        }

        // Both files as they were made; the one given may differ.
        void ExpectUntouched(const std::string& label, const std::string& except = "")
        {
            if (except != "SET.TIL") {
                EXPECT_EQ(Contents("SET.TIL"), SetBytes(12)) << label;
            }
            if (except != "set.til") {
                EXPECT_EQ(Contents("set.til"), LowerBytes(6)) << label;
            }
        }

        std::string Lower() const { return DosRoot() + "\\set.til"; }
    };

    TEST_F(TileSetNames, ReadTakesThePickedRowOrTheNameAsTyped)
    {
        struct Case {
            std::vector<std::string> arguments;
            std::string steps;
            bool lower; // set.til is shown, else SET.TIL
            std::string shown; // the name the editor shows
        } cases[] = {
            { {}, "key R\n" + PickRowTwice(3), true, "SET.TIL" },
            { {}, "key R\n" + PickRowTwice(2), false, "SET.TIL" },
            { {}, ReadSteps("set.til"), true, "SET.TIL" },
            { {}, ReadSteps("SET.TIL"), false, "SET.TIL" },
            { {}, ReadSteps("SET"), false, "SET.TIL" },
            { { "set.til" }, "", true, "set.til" },
            { { "SET" }, "", false, "SET.TIL" },
        };
        for (const Case& c : cases) {
            const KivrelRun run = Run(c.steps + kPointerAway + "shot s\n", c.arguments);
            const std::string label = c.steps + (c.arguments.empty() ? "" : c.arguments[0]);
            EXPECT_EQ(CellCentre(run, "s", 2), c.lower ? 13 : SetColour(2)) << label;
            EXPECT_EQ(EmptyCell(run, "s", 7), c.lower) << label;
            EXPECT_EQ(editor.displayedSetFile.path, c.lower ? Lower() : DosRoot() + "\\SET.TIL")
                << label;
            EXPECT_EQ(editor.displayedSetFile.name, c.shown) << label;
            ExpectUntouched(label);
        }
    }

    TEST_F(TileSetNames, SaveNameSwapAndDeleteKeepTheFileReadFromTheRow)
    {
        // Tile 2 of set.til is edited and saved back with S: the offered name stands for it.
        const CellOrigin two = GridCellOrigin(2);
        const KivrelRun save
            = Run("key R\n" + PickRowTwice(3) + "click " + std::to_string(two.x + 20) + " "
                + std::to_string(two.y + 20) + "\n" + "key 4\nkey Center\nkey Space\n"
                + kPointerAway + "shot t\nkey S\nkey Enter\nkey Enter\n");
        std::string expected = LowerBytes(6);
        const std::string tile = AsText(TileInShot(save, "t"));
        ASSERT_NE(tile, RecordOf(expected, 2)) << "the tile was drawn on";
        expected.replace(kTileRecordBytes, kTileRecordBytes, tile);
        EXPECT_EQ(Contents("set.til"), expected);
        ExpectUntouched("save", "set.til");
        EXPECT_EQ(editor.tileSetFile.path, Lower());
        EXPECT_EQ(editor.currentTileNumber, 2);
        EXPECT_EQ(WindowTitle(editor), "SET.TIL (2) - Kivrel");
        MakeFile("set.til", LowerBytes(6));

        // N offers the set read, and names that file.
        Run("key R\n" + PickRowTwice(3) + "key N\nkey Enter\ntype Bob\nkey Enter\nkey y\n");
        ExpectUntouched("name", "set.til");
        EXPECT_EQ(Contents("set.til"), "Bob" + std::string(18, '\0') + LowerBytes(6).substr(21));
        MakeFile("set.til", LowerBytes(6));

        // Alt-S exchanges two tiles of the set shown.
        Run("key R\n" + PickRowTwice(3)
            + "key Alt-S\ntype 2\nkey Enter\ntype 3\nkey Enter\nkey y\n");
        ExpectUntouched("swap", "set.til");
        expected = LowerBytes(6);
        expected.replace(kTileRecordBytes, kTileRecordBytes, RecordOf(LowerBytes(6), 3));
        expected.replace(2 * kTileRecordBytes, kTileRecordBytes, RecordOf(LowerBytes(6), 2));
        EXPECT_EQ(Contents("set.til"), expected);
        MakeFile("set.til", LowerBytes(6));

        // Alt-D asks by the file's own name and deletes that file.
        const KivrelRun erase = Run("key Alt-D\n" + PickRowTwice(3) + "shot ask\nkey y\n");
        EXPECT_TRUE(ConfirmLineShows(erase, "ask", 2, "set.til"));
        EXPECT_FALSE(Exists("set.til"));
        ExpectUntouched("delete", "set.til");
        MakeFile("set.til", LowerBytes(6));
        const KivrelRun eraseUpper = Run("key Alt-D\n" + PickRowTwice(2) + "shot ask\nkey y\n");
        EXPECT_TRUE(ConfirmLineShows(eraseUpper, "ask", 2, "SET.TIL"));
        EXPECT_FALSE(Exists("SET.TIL"));
        ExpectUntouched("delete", "SET.TIL");
    }

    TEST_F(TileSetNames, ANameFittingBothOnlyCaseInsensitivelyIsAmbiguous)
    {
        struct Case {
            std::vector<std::string> arguments;
            std::string steps;
        } cases[] = {
            { {}, ReadSteps("Set.til") },
            { {}, ReadSteps("set") }, // completed, "set.TIL" is neither
            { {}, "key 4\nkey Space\nkey S\ntype Set\nkey Enter\n" },
            { {}, "key N\ntype sET.til\nkey Enter\n" },
            { {}, "key Alt-D\ntype Set.Til\nkey Enter\n" },
            { { "Set.til" }, "" },
        };
        for (const Case& c : cases) {
            const std::string label = c.steps + (c.arguments.empty() ? "" : c.arguments[0]);
            const KivrelRun run = Run(c.steps + "shot box\nkey Enter\n", c.arguments);
            EXPECT_EQ(ErrorBoxCode(run, "box"), kAmbiguousName) << label;
            EXPECT_TRUE(editor.displayedSetFile.empty()) << label;
            EXPECT_TRUE(editor.tileSetFile.empty()) << label;
            ExpectUntouched(label);
            EXPECT_EQ(Files().size(), 2u) << label << ": no file made";
        }
    }

} // namespace
} // namespace kivrel::testing
