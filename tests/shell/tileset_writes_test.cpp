// What every write of the editor into a set shares: the version it keeps (asked about where none
// can be kept, made room for on a full disk, kept of a deleted set too), and the grid shown as
// the set holds after the write.
#include "shell/tileset_fixture.h"

#include "platform/dos/dos_faults.h"
#include "tileset/set_update.h"
#include "tileset/set_versions.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kivrel::testing {
namespace {

    namespace fs = std::filesystem;

    const std::string kDraw = "key 4\nkey Center\nkey Space\n";
    const std::string kGoOn = "key 9\nkey Space\n" + kPointerAway + "shot end\n";

    // The steps of each write, from a read of SET.TIL up to the write itself.
    struct Write {
        const char* name;
        std::string steps;
        const char* question; // the last line of the question when no version can be kept
    };

    std::vector<Write> Writes()
    {
        const std::string read = ReadSteps("SET") + kDraw;
        return {
            { "save", read + "key S\nkey Enter\ntype 2\nkey Enter\n",
                "Save without keeping a version?" },
            { "swap", read + "key Alt-S\ntype 1\nkey Enter\ntype 2\nkey Enter\nkey y\n",
                "Swap without keeping a version?" },
            { "name", read + "key N\nkey Enter\ntype Ann\nkey Enter\nkey y\n",
                "Write without keeping a version?" },
            { "delete", read + "key Alt-D\ntype SET\nkey Enter\nkey y\n",
                "Delete without keeping a version?" },
        };
    }

    std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TileRecord Filled(uint8_t fill)
    {
        TileRecord record;
        record.fill(fill);
        return record;
    }

    class TileSetWrites : public TileSetCommandTest {
    protected:
        void SetUp() override
        {
            TileSetCommandTest::SetUp();
            const char* data = std::getenv("XDG_DATA_HOME");
            savedData_ = data ? data : "";
            setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        }
        void TearDown() override
        {
            KeepSetVersionsIn("");
            WatchUpdateSteps({});
            setenv("XDG_DATA_HOME", savedData_.c_str(), 1);
            TileSetCommandTest::TearDown();
        }

        std::string Set() const { return (root_ / "SET.TIL").string(); }

        std::vector<SetVersion> Versions() const
        {
            std::vector<SetVersion> versions;
            EXPECT_EQ(ListSetVersions(Set(), versions), 0);
            return versions;
        }

        std::string savedData_;
    };

    // With the state directory read-only, each write says that no version can be kept, where
    // and why, and asks: No leaves every file as it was, Yes writes without a version.
    TEST_F(TileSetWrites, WhereNoVersionCanBeKeptTheEditorAsksFirst)
    {
        const ReadOnlyFolder state(root_ / "state");
        if (!state.Holds())
            GTEST_SKIP() << "root writes into folders without write permission";
        KeepSetVersionsIn((root_ / "state").string());
        MakeSet("SET.TIL", 12);
        // The folder the version was to go into, as the set update tells it.
        SetWriteOutcome probe;
        ASSERT_EQ(WriteSetAuthorName(Set(), "x", &probe), 5);
        const std::string folder = probe.version.folder;
        ASSERT_EQ(fs::path(folder).parent_path(), root_ / "state/versions");

        const auto files = Files();
        for (const Write& write : Writes()) {
            const KivrelRun no = Run(write.steps + "shot ask\nkey n\n" + kGoOn);
            EXPECT_TRUE(
                TextShows(no, "ask", 70, 118, Red, "No version of SET.TIL could be kept in"))
                << write.name;
            EXPECT_TRUE(TextShows(no, "ask", 70, 130, Blue, folder)) << write.name;
            EXPECT_TRUE(TextShows(no, "ask", 70, 142, Red, "Error 5. File access denied."))
                << write.name;
            EXPECT_TRUE(TextShows(no, "ask", 70, 158, Magenta, write.question)) << write.name;
            EXPECT_EQ(Files(), files) << write.name;
            EXPECT_EQ(TileCentre(no, "end"), 9) << write.name << ": the editor goes on";
        }

        const std::string tile
            = AsText(TileInShot(Run(ReadSteps("SET") + kDraw + "shot t\n"), "t"));
        const std::string set = SetBytes(12);
        const std::map<std::string, std::string> after = {
            { "save", RecordOf(set, 1) + tile + set.substr(1600) },
            { "swap", RecordOf(set, 2) + RecordOf(set, 1) + set.substr(1600) },
            { "name", "Ann" + std::string(18, '\0') + set.substr(21) },
        };
        for (const Write& write : Writes()) {
            MakeSet("SET.TIL", 12);
            const KivrelRun yes = Run(write.steps + "key y\nkey Enter\n" + kGoOn);
            if (after.count(write.name))
                EXPECT_EQ(Contents("SET.TIL"), after.at(write.name)) << write.name;
            else
                EXPECT_EQ(ReadFile(root_ / "data/Trash/files/SET.TIL"), set) << write.name;
            EXPECT_TRUE(fs::is_empty(root_ / "state")) << write.name;
            EXPECT_EQ(TileCentre(yes, "end"), 9) << write.name;
        }
    }

    // On a full state disk the set's oldest version makes room for the save's, and a box says
    // so once the tile is saved.
    TEST_F(TileSetWrites, AFullStateDiskGivesUpTheOldestVersionAndSaysSo)
    {
        FullDisk disk;
        if (!disk.Real())
            GTEST_SKIP() << "needs a real full file system (a tmpfs, as root)";
        KeepSetVersionsIn((disk.Dir() / "state").string());
        MakeSet("SET.TIL", 3);
        for (uint8_t fill : { 0x11, 0x22, 0x33 }) {
            const RecordWrite write { 3, Filled(fill) };
            ASSERT_EQ(
                WriteSetRecords(Set(), std::span(&write, 1), NameField::Keep, MissingSet::Refuse),
                0);
        }
        disk.Fill();
        const std::string before = Contents("SET.TIL");
        const KivrelRun run = Run(ReadSteps("SET") + kDraw + "key S\nkey Enter\ntype 2\nkey Enter\n"
            + "shot told\nkey Enter\n" + kGoOn);
        EXPECT_TRUE(MessageShows(run, "told", "Disk full: 1 oldest version of SET.TIL removed"));
        EXPECT_EQ(CellCentre(run, "end", 2), Red) << "saved";
        const std::vector<SetVersion> versions = Versions();
        ASSERT_EQ(versions.size(), 3u);
        EXPECT_EQ(versions.front().number, 2);
        EXPECT_EQ(ReadFile(versions.back().path), before);
    }

    // With the set and its versions on one full disk, the set's new copy would not fit without a
    // version either: the save says "disk full" in the disk error box and asks nothing.
    TEST_F(TileSetWrites, OneFullDiskForTheSetAndItsVersionsIsADiskError)
    {
        FullDisk disk;
        if (!disk.Real())
            GTEST_SKIP() << "needs a real full file system (a tmpfs, as root)";
        KeepSetVersionsIn((disk.Dir() / "state").string());
        const fs::path set = disk.Dir() / "SET.TIL";
        std::ofstream(set, std::ios::binary) << SetBytes(3);
        disk.Fill();
        const std::string before = ReadFile(set);
        const KivrelRun run = Run(ReadSteps(set.string()) + kDraw
            + "key S\nkey Enter\ntype 2\nkey Enter\nshot box\nkey Enter\n" + kGoOn);
        EXPECT_EQ(ErrorBoxCode(run, "box"), 101);
        EXPECT_EQ(ReadFile(set), before);
        EXPECT_EQ(TileCentre(run, "end"), 9) << "the editor goes on";
    }

    // The last state of a deleted set stays as its newest version, whether it went to the trash
    // or for good, so that it can be made again as it was.
    TEST_F(TileSetWrites, ADeletedSetIsKeptAsAVersion)
    {
        KeepSetVersionsIn((root_ / "state").string());
        for (const bool trash : { true, false }) {
            fs::remove_all(root_ / "state");
            fs::remove_all(root_ / "data");
            if (!trash) {
                MakeDir("data");
                MakeFile("data/Trash", "not a folder");
            }
            MakeFile("SET.TIL", "Ann" + std::string(18, '\0') + SetBytes(3).substr(21));
            const std::string last = Contents("SET.TIL");
            const KivrelRun run = Run("key Alt-D\ntype SET\nkey Enter\nkey y\nkey Enter\n");
            EXPECT_EQ(run.exitCode, 0);
            ASSERT_FALSE(Exists("SET.TIL")) << trash;
            const std::vector<SetVersion> versions = Versions();
            ASSERT_EQ(versions.size(), 1u) << trash;
            EXPECT_EQ(ReadFile(versions[0].path), last) << trash;
            ASSERT_EQ(RestoreSetVersion(Set(), versions[0]), 0);
            EXPECT_EQ(Contents("SET.TIL"), last) << trash;
        }
    }

    // Another program writes tile 8 of the set the grid shows (while the editor writes its
    // name into another set); the editor's next write into the shown set shows that tile too,
    // as the set holds it under the lock. Tile 8 lies under Add Name's box.
    TEST_F(TileSetWrites, TheGridShowsTheSetAsEachWriteFoundIt)
    {
        const std::string elsewhere = "key N\ntype OTHER\nkey Enter\ntype Bob\nkey Enter\nkey y\n";
        const struct {
            const char* name;
            std::string steps;
        } writes[] = {
            { "save", "key S\nkey Enter\ntype 2\nkey Enter\n" },
            { "swap", "key Alt-S\ntype 1\nkey Enter\ntype 3\nkey Enter\nkey y\n" },
            { "name", "key N\nkey Enter\ntype Ann\nkey Enter\nkey y\n" },
        };
        for (const auto& write : writes) {
            MakeSet("SET.TIL", 12);
            MakeSet("OTHER.TIL", 2);
            bool written = false;
            WatchUpdateSteps([&](const std::string& step) {
                if (written || step != "create temporary")
                    return;
                written = true;
                const RecordWrite other { 8, Filled(0xEE) };
                EXPECT_EQ(WriteSetRecords(
                              Set(), std::span(&other, 1), NameField::Keep, MissingSet::Refuse),
                    0);
            });
            const KivrelRun run = Run(
                ReadSteps("SET") + kDraw + elsewhere + write.steps + kPointerAway + "shot s\n");
            WatchUpdateSteps({});
            ASSERT_TRUE(written) << write.name;
            EXPECT_EQ(CellCentre(run, "s", 8), Yellow) << write.name;
            EXPECT_EQ(CellCentre(run, "s", 9), SetColour(9)) << write.name;
        }
    }

} // namespace
} // namespace kivrel::testing
