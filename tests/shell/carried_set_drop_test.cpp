// A picture that carries its set, dropped on the window: read as a set into a file of the
// user's choosing and the grid, or imported as a piece, or left alone.
#include "shell/tileset_fixture.h"
#include "tileset/carried_set.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kivrel::testing {
namespace {

    class CarriedSetDrop : public TileSetCommandTest {
    protected:
        // A named set with a trailing piece, exported as a sheet that carries it.
        void SetUp() override
        {
            TileSetCommandTest::SetUp();
            set = SetBytes(6, 123);
            set.replace(0, 5, "Ann B");
            MakeFile("ORIGIN.TIL", set);
            const std::string command = "cd " + root_.string()
                + " && " KIVREL_BINARY_DIR "/src/kivrel-til export ORIGIN.TIL SHEET.png --embed";
            const int status = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }

        std::string Drop(const std::string& name) const
        {
            return "drop " + (root_ / name).string() + "\n";
        }

        std::string set;
    };

    TEST_F(CarriedSetDrop, ReadAsASetIntoAFileOfTheUsersChoosing)
    {
        // S, then Enter takes the name offered: the picture's, beside it.
        const KivrelRun run = Run(kPointerAway + "shot before\n" + Drop("SHEET.png")
            + "shot asked\nkey S\nkey Enter\n" + kPointerAway + "shot s\n");
        EXPECT_NE(run.Shot("asked").pixels, run.Shot("before").pixels);
        ASSERT_TRUE(Exists("SHEET.TIL"));
        EXPECT_EQ(Contents("SHEET.TIL"), set) << "byte for byte: name and trailing piece too";
        EXPECT_EQ(editor.displayedSetFile.name, "SHEET.TIL");
        for (int p = 2; p <= 6; ++p)
            EXPECT_EQ(CellCentre(run, "s", p), SetColour(p)) << p;
        EXPECT_TRUE(EmptyCell(run, "s", 7));
        EXPECT_FALSE(editor.tileDirty) << "the edited tile is not touched";
    }

    TEST_F(CarriedSetDrop, ASetThereAlreadyIsReplacedOnlyWhenTheUserSaysSo)
    {
        MakeSet("SHEET.TIL", 2);
        const std::string older = Contents("SHEET.TIL");
        const std::string steps = Drop("SHEET.png") + "key S\nkey Enter\nshot replace\n";
        Run(steps + "key N\n");
        EXPECT_EQ(Contents("SHEET.TIL"), older);
        EXPECT_TRUE(editor.displayedSetFile.empty());
        Run(steps + "key Y\n");
        EXPECT_EQ(Contents("SHEET.TIL"), set);
        EXPECT_EQ(editor.displayedSetFile.name, "SHEET.TIL");

        // The picture itself is never replaced by its set, whatever is typed.
        const std::string sheet = Contents("SHEET.png");
        const KivrelRun itself = Run(Drop("SHEET.png") + "key S\ntype SHEET.png\nkey Enter\n"
            + "shot refused\nkey Y\nkey Enter\n");
        EXPECT_EQ(Contents("SHEET.png"), sheet);
        EXPECT_TRUE(editor.displayedSetFile.empty());
    }

    // On a full disk the set is not written, a set there already stays as it was, and the grid
    // does not change.
    TEST_F(CarriedSetDrop, AFullDiskChangesNothing)
    {
        FullDisk disk;
        std::filesystem::copy_file(root_ / "SHEET.png", disk.Dir() / "SHEET.png");
        {
            std::ofstream older(disk.Dir() / "OLD.TIL", std::ios::binary);
            older << SetBytes(2);
        }
        disk.Fill();
        const std::string drop = "drop " + (disk.Dir() / "SHEET.png").string() + "\n";
        struct Case {
            const char* name;
            std::string answers;
        };
        const Case cases[] = {
            { "a new set", "key S\nkey Enter\n" },
            { "over a set", "key S\ntype OLD.TIL\nkey Enter\nkey Y\n" },
        };
        for (const Case& c : cases) {
            const KivrelRun run = Run(drop + c.answers + "shot error\nkey Enter\n");
            EXPECT_EQ(ErrorBoxCode(run, "error"), kDiskWriteError) << c.name;
            EXPECT_FALSE(std::filesystem::exists(disk.Dir() / "SHEET.TIL")) << c.name;
            std::ifstream older(disk.Dir() / "OLD.TIL", std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), SetBytes(2))
                << c.name;
            EXPECT_TRUE(editor.displayedSetFile.empty()) << c.name;
        }
    }

    TEST_F(CarriedSetDrop, APieceOrNothing)
    {
        const auto files = Files();
        // P imports a piece as any picture: the picture's page shows; Esc leaves it.
        const KivrelRun piece = Run(kPointerAway + "shot before\n" + Drop("SHEET.png")
            + "key P\nshot picture\nkey Esc\n" + kPointerAway + "shot after\n");
        EXPECT_NE(piece.Shot("picture").pixels, piece.Shot("before").pixels);
        EXPECT_EQ(piece.Shot("after").pixels, piece.Shot("before").pixels);
        // Esc at the question does nothing at all.
        const KivrelRun none = Run(kPointerAway + "shot before\n" + Drop("SHEET.png") + "key Esc\n"
            + kPointerAway + "shot after\n");
        EXPECT_EQ(none.Shot("after").pixels, none.Shot("before").pixels);
        EXPECT_EQ(Files(), files);
        EXPECT_TRUE(editor.displayedSetFile.empty());
    }

    // A picture changed after its set was put in it says so and is imported as a picture: no
    // question, no set written.
    TEST_F(CarriedSetDrop, AChangedPictureIsImportedAsAPicture)
    {
        const std::string sheet = Contents("SHEET.png");
        const std::vector<uint8_t> bytes(sheet.begin(), sheet.end());
        const PngChunkScan scan = FindPngChunks(bytes.data(), bytes.size(), kCarriedSetChunk);
        ASSERT_EQ(scan.found.size(), 1u);
        // The same sheet with one pixel changed, the chunk copied as another program might.
        int width = 0, height = 0;
        std::vector<uint8_t> indices;
        std::vector<Rgb> palette;
        std::string error;
        ASSERT_TRUE(
            ReadIndexedPng((root_ / "SHEET.png").string(), width, height, indices, palette, error))
            << error;
        indices[500] ^= 1;
        ASSERT_TRUE(WriteIndexedPng((root_ / "EDITED.png").string(), width, height, indices.data(),
            palette.data(), int(palette.size()), 16,
            { PngChunk { kCarriedSetChunk, scan.found[0] } }, error))
            << error;

        const auto files = Files();
        const KivrelRun run = Run(kPointerAway + "shot before\n" + Drop("EDITED.png")
            + "shot message\nkey Enter\nshot picture\nkey Esc\n");
        EXPECT_NE(run.Shot("message").pixels, run.Shot("before").pixels);
        EXPECT_NE(run.Shot("picture").pixels, run.Shot("message").pixels);
        EXPECT_EQ(Files(), files);
        EXPECT_TRUE(editor.displayedSetFile.empty());
    }

} // namespace
} // namespace kivrel::testing
