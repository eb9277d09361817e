// Files dropped on the window, given by the script runner's drop step: sets read into the grid,
// pictures imported, anything else refused, and drops that wait while a box is open.
#include "shell/dropped_file.h"

#include "shell/tileset_fixture.h"

#include "import/pcx_fixture.h"

namespace kivrel::testing {
namespace {

    class DroppedFile : public TileSetCommandTest {
    protected:
        // The drop step for a file of the test's folder, by its host path.
        std::string Drop(const std::string& name) const
        {
            return "drop " + (root_ / name).string() + "\n";
        }
    };

    // A page of white as a 16-colour PCX picture.
    std::string WhitePcx()
    {
        test::Bytes data;
        for (int row = 0; row < 350; ++row)
            for (int plane = 0; plane < 4; ++plane)
                for (const test::Bytes& run : { test::RunOf(63, 0xFF), test::RunOf(17, 0xFF) })
                    data.insert(data.end(), run.begin(), run.end());
        const test::Bytes file = test::PcxFile(80, data);
        return std::string(file.begin(), file.end());
    }

    TEST(DroppedKindOf, NameForSetsContentForPictures)
    {
        const std::string png("\x89PNG\r\n\x1a\n", 8);
        const std::string pcx("\x0a\x05\x01\x01\0\0\0\0", 8);
        struct Case {
            const char* name;
            std::string head;
            DroppedKind kind;
        };
        const Case cases[] = {
            { "/a/SET.TIL", "", DroppedKind::TileSet },
            { "/a/set.til", png, DroppedKind::TileSet }, // the name decides for a set
            { "/a/set.Til", "", DroppedKind::TileSet },
            { "/a/SET.TILE", "", DroppedKind::Other },
            { "/a/picture", png, DroppedKind::Picture }, // content, whatever the name
            { "/a/picture.pcx", pcx, DroppedKind::Picture },
            { "/a/old.pcx", std::string("\x0a\x00\x01\x04", 4), DroppedKind::Picture },
            { "/a/x.png", png.substr(0, 7), DroppedKind::Other }, // cut short
            { "/a/x.pcx", std::string("\x0a\x05\x01\x03", 4), DroppedKind::Other }, // no such depth
            { "/a/x.pcx", std::string("\x0a\x01\x01\x01", 4), DroppedKind::Other }, // version 1
            { "/a/notes.txt", "\nhello\n", DroppedKind::Other },
            { "/a/empty", "", DroppedKind::Other },
        };
        for (const Case& c : cases) {
            const auto* head = reinterpret_cast<const unsigned char*>(c.head.data());
            EXPECT_EQ(ClassifyDroppedFile(c.name, head, int(c.head.size())), c.kind) << c.name;
        }
    }

    TEST_F(DroppedFile, ASetIsReadIntoTheGridAndTheTileStays)
    {
        MakeDir("sub dir");
        MakeFile("sub dir/Mine.til", SetBytes(5));
        const KivrelRun run
            = Run("key 4\nkey Space\n" + Drop("sub dir/Mine.til") + kPointerAway + "shot s\n");
        for (int p = 1; p <= 6; ++p) {
            if (p <= 5)
                EXPECT_EQ(CellCentre(run, "s", p), SetColour(p)) << p;
            else
                EXPECT_TRUE(EmptyCell(run, "s", p)) << p;
        }
        EXPECT_EQ(editor.displayedSetFile.name, "Mine.til");
        EXPECT_EQ(editor.chosenSetFile.path, DosRoot() + "\\sub dir\\Mine.til");
        EXPECT_TRUE(editor.tileDirty) << "the edited tile is not touched";
        EXPECT_EQ(run.Pixel("s", kTileAreaX, kTileAreaY), 4);
    }

    TEST_F(DroppedFile, ADropWaitsWhileADialogOrBoxIsOpen)
    {
        MakeSet("SET.TIL", 3);
        MakeFile("notes.txt", "plain text\n");
        // The drop comes while R's dialog is open; it is read once the dialog is cancelled.
        const KivrelRun run = Run("key R\nshot before\n" + Drop("SET.TIL") + "shot during\n"
            + "key Esc\n" + kPointerAway + "shot s\n");
        EXPECT_TRUE(run.Shot("during").pixels == run.Shot("before").pixels);
        EXPECT_EQ(CellCentre(run, "s", 3), SetColour(3));
        EXPECT_EQ(editor.displayedSetFile.name, "SET.TIL");

        // Two drops in a row: each is taken in turn, the second after the first's box.
        const KivrelRun both = Run(kPointerAway + "shot before\n" + Drop("notes.txt")
            + Drop("SET.TIL") + "shot box\nkey Enter\n" + kPointerAway + "shot s\n");
        EXPECT_FALSE(both.Shot("box").pixels == both.Shot("before").pixels);
        EXPECT_TRUE(EmptyCell(both, "box", 3)) << "the set waits behind the box";
        EXPECT_EQ(CellCentre(both, "s", 3), SetColour(3));
    }

    TEST_F(DroppedFile, AnythingElseGetsAMessageAndChangesNothing)
    {
        MakeFile("notes.txt", "plain text\n");
        MakeDir("folder");
        struct Case {
            std::string drop;
            int diskError; // -1: the message box
        };
        const Case cases[] = {
            { Drop("notes.txt"), -1 },
            { "drop /no/such/dir/SET.TIL\n", kPathNotFound },
            { Drop("GONE.TIL"), kFileNotFound },
            { Drop("gone.png"), kFileNotFound },
            { Drop("folder"), kAccessDenied },
            { "drop /tmp/back\\slash.til\n", -1 },
        };
        for (const Case& c : cases) {
            const KivrelRun run = Run("key 4\nkey Space\n" + kPointerAway + "shot before\n" + c.drop
                + "shot box\nkey Enter\n" + kPointerAway + "shot after\n");
            EXPECT_EQ(ErrorBoxCode(run, "box"), c.diskError) << c.drop;
            EXPECT_FALSE(run.Shot("box").pixels == run.Shot("before").pixels) << c.drop;
            EXPECT_TRUE(run.Shot("after").pixels == run.Shot("before").pixels) << c.drop;
            EXPECT_TRUE(editor.tileDirty) << c.drop;
            EXPECT_TRUE(editor.displayedSetFile.name.empty()) << c.drop;
        }
    }

    TEST_F(DroppedFile, APictureIsImportedAfterTheUnsavedQuestion)
    {
        // Named as nothing in particular: the content makes it a picture.
        MakeFile("scan.dat", WhitePcx());
        struct Case {
            std::string answer;
            bool imported;
        };
        const Case cases[] = {
            { "key Enter\nkey Enter\n", true }, // OK to the question, then Enter takes a block
            { "key Esc\n", false },
        };
        for (const Case& c : cases) {
            const KivrelRun run = Run("key 4\nkey Space\n" + Drop("scan.dat") + "shot question\n"
                + c.answer + kPointerAway + "shot s\n");
            EXPECT_EQ(run.Pixel("question", 50, 92), 4) << c.answer << ": the question is shown";
            EXPECT_EQ(TileCentre(run, "s"), c.imported ? 15 : 7) << c.answer;
            EXPECT_TRUE(editor.tileDirty) << c.answer;
        }
        // With nothing unsaved the import starts at once.
        const KivrelRun clean = Run(Drop("scan.dat") + "key Enter\n" + kPointerAway + "shot s\n");
        EXPECT_EQ(TileCentre(clean, "s"), 15);
    }

} // namespace
} // namespace kivrel::testing
