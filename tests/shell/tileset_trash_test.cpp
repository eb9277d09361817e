// Deleting a set into the desktop's trash, the question where no trash can take it, and the
// versions the editor's writes keep.
#include "shell/tileset_fixture.h"

#include "platform/hostfs.h"
#include "tileset/set_versions.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kivrel::testing {
namespace {

    namespace fs = std::filesystem;

    std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    class TileSetTrash : public TileSetCommandTest {
    protected:
        void SetUp() override
        {
            TileSetCommandTest::SetUp();
            const char* data = std::getenv("XDG_DATA_HOME");
            savedData_ = data ? std::optional<std::string>(data) : std::nullopt;
            setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        }
        void TearDown() override
        {
            if (savedData_)
                setenv("XDG_DATA_HOME", savedData_->c_str(), 1);
            else
                unsetenv("XDG_DATA_HOME");
            KeepSetVersionsIn("");
            TileSetCommandTest::TearDown();
        }

        fs::path Trash() const { return root_ / "data/Trash"; }

        std::optional<std::string> savedData_;
    };

    TEST_F(TileSetTrash, DeleteMovesTheSetIntoTheTrashWithItsInfo)
    {
        MakeSet("SET.TIL", 3);
        const KivrelRun run
            = Run("key Alt-D\ntype SET\nkey Enter\nshot ask\nkey y\nshot told\nkey Enter\n");
        EXPECT_EQ(run.exitCode, 0);
        // The question and the message say where the set goes.
        EXPECT_TRUE(ConfirmLineShows(run, "ask", 1, "Move"));
        EXPECT_TRUE(ConfirmLineShows(run, "ask", 2, "SET.TIL"));
        EXPECT_TRUE(ConfirmLineShows(run, "ask", 3, "to the trash?"));
        EXPECT_TRUE(MessageShows(run, "told", "SET.TIL moved to the trash"));
        EXPECT_FALSE(Exists("SET.TIL"));
        EXPECT_EQ(ReadFile(Trash() / "files/SET.TIL"), SetBytes(3));
        const std::string info = ReadFile(Trash() / "info/SET.TIL.trashinfo");
        EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + TrashInfoEscape((root_ / "SET.TIL").string())
                          + "\nDeletionDate=",
                      0),
            0u)
            << info;
    }

    TEST_F(TileSetTrash, WithoutATrashTheQuestionSaysForGoodAndTheSetIsErased)
    {
        MakeSet("SET.TIL", 2);
        const std::string ask = "key Alt-D\ntype SET\nkey Enter\nshot ask\n";
        // The home trash's place is taken by a file: the set's file system has no trash.
        fs::create_directories(root_ / "data");
        std::ofstream(Trash()) << "not a folder";
        const KivrelRun kept = Run(ask + "key n\n");
        EXPECT_EQ(Contents("SET.TIL"), SetBytes(2)) << "No keeps the set";
        EXPECT_TRUE(ConfirmLineShows(kept, "ask", 1, "Delete for good"));
        EXPECT_TRUE(ConfirmLineShows(kept, "ask", 2, "SET.TIL?"));

        const KivrelRun erased = Run(ask + "key y\nshot told\nkey Enter\n");
        EXPECT_TRUE(MessageShows(erased, "told", "SET.TIL deleted"));
        EXPECT_FALSE(Exists("SET.TIL"));
        EXPECT_EQ(ReadFile(Trash()), "not a folder");
        EXPECT_EQ(erased.exitCode, 0);
    }

    TEST_F(TileSetTrash, TheEditorsWritesKeepWhatTheyReplace)
    {
        KeepSetVersionsIn((root_ / "state").string());
        MakeSet("SET.TIL", 4);
        const CellOrigin two = GridCellOrigin(2);
        const CellOrigin four = GridCellOrigin(4);
        const std::string swap = "key Alt-S\nclick " + std::to_string(two.x + 20) + " "
            + std::to_string(two.y + 20) + "\nclick " + std::to_string(four.x + 20) + " "
            + std::to_string(four.y + 20) + "\nkey y\n";
        Run(ReadSteps("SET") + swap);
        const std::string swapped = Contents("SET.TIL");
        ASSERT_NE(swapped, SetBytes(4));
        Run(ReadSteps("SET") + swap);
        std::vector<SetVersion> versions;
        ASSERT_EQ(ListSetVersions((root_ / "SET.TIL").string(), versions), kDosOk);
        ASSERT_EQ(versions.size(), 2u);
        EXPECT_EQ(ReadFile(versions[0].path), SetBytes(4));
        EXPECT_EQ(ReadFile(versions[1].path), swapped);
        EXPECT_EQ(Contents("SET.TIL"), SetBytes(4));
    }

} // namespace
} // namespace kivrel::testing
