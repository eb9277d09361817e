// Versions where the state directory cannot take them (full, read-only), what a write then tells
// and does, and the version a deleted set leaves behind.
#include "tileset/set_update.h"
#include "tileset/set_versions.h"

#include "platform/dos/dos_test_support.h"
#include "platform/hostfs/disk_test_support.h"
#include "platform/hostfs/host_faults.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kivrel {
namespace {

    namespace fs = std::filesystem;
    using testing::Snapshot;

    // A set of `count` records, record k filled with `first` + k.
    std::string SetBytes(int count, char first = 'a')
    {
        std::string bytes;
        for (int k = 0; k < count; ++k)
            bytes += std::string(kTileRecordBytes, char(first + k));
        return bytes;
    }

    std::string Bytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    class VersionRoomTest : public DosTempDirTest {
    protected:
        void SetUp() override
        {
            DosTempDirTest::SetUp();
            unsetenv("KIVREL_KEEP_VERSIONS");
            const char* data = std::getenv("XDG_DATA_HOME");
            savedData_ = data ? data : "";
            setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        }
        void TearDown() override
        {
            KeepSetVersionsIn("");
            SimulateFullDiskAfter(-1);
            setenv("XDG_DATA_HOME", savedData_.c_str(), 1);
            DosTempDirTest::TearDown();
        }

        std::string Set() const { return (root_ / "SET.TIL").string(); }

        // Writes one record filled with `fill` at position 1.
        DosResult WriteTile(uint8_t fill, SetWriteOutcome* outcome = nullptr,
            Versioning versioning = Versioning::Keep)
        {
            TileRecord record;
            record.fill(fill);
            const RecordWrite write { 1, record };
            return WriteSetRecords(Set(), std::span(&write, 1), NameField::Overwrite,
                MissingSet::Refuse, outcome, versioning);
        }

        std::vector<int> Numbers()
        {
            std::vector<SetVersion> versions;
            EXPECT_EQ(ListSetVersions(Set(), versions), kDosOk);
            std::vector<int> numbers;
            for (const SetVersion& version : versions)
                numbers.push_back(version.number);
            return numbers;
        }

        std::string savedData_;
    };

    // On a full disk the set's oldest versions make room for its newest: the write goes
    // through and says how many went.
    TEST_F(VersionRoomTest, TheSetsOldestVersionsMakeRoomOnAFullDisk)
    {
        testing::FullDisk disk;
        if (!disk.Real())
            GTEST_SKIP() << "needs a real full file system (a tmpfs, as root)";
        KeepSetVersionsIn((disk.Dir() / "state").string());
        MakeFile("SET.TIL", SetBytes(3));
        for (uint8_t fill = 1; fill <= 3; ++fill)
            ASSERT_EQ(WriteTile(fill), kDosOk);
        disk.Fill();
        const std::string before = Contents("SET.TIL");

        SetWriteOutcome outcome;
        ASSERT_EQ(WriteTile(4, &outcome), kDosOk);
        EXPECT_EQ(outcome.version.removed, 1);
        EXPECT_EQ(outcome.version.failure, kDosOk);
        EXPECT_EQ(Numbers(), (std::vector<int> { 2, 3, 4 }));
        std::vector<SetVersion> versions;
        ASSERT_EQ(ListSetVersions(Set(), versions), kDosOk);
        EXPECT_EQ(Bytes(versions.back().path), before);
        EXPECT_EQ(Contents("SET.TIL").substr(0, 800), std::string(800, '\x04'));
    }

    // Versions are removed only where that makes the room: a version larger than all the older
    // ones together, or a failure that is not for want of room, leaves them all, and the write
    // is refused with the version's failure and its folder.
    TEST_F(VersionRoomTest, NoVersionGoesWhereItCannotMakeTheRoom)
    {
        testing::FullDisk disk;
        if (!disk.Real())
            GTEST_SKIP() << "needs a real full file system (a tmpfs, as root)";
        KeepSetVersionsIn((disk.Dir() / "state").string());
        MakeFile("SET.TIL", SetBytes(1));
        ASSERT_EQ(WriteTile(1), kDosOk);
        ASSERT_EQ(WriteTile(2), kDosOk);
        // Grown meanwhile to 42 tiles, the set needs nine pages where two would be freed.
        MakeFile("SET.TIL", SetBytes(42, '0'));
        disk.Fill();
        const auto sets = Snapshot(root_);
        const auto state = Snapshot(disk.Dir());
        SetWriteOutcome outcome;
        EXPECT_EQ(WriteTile(7, &outcome), kDiskWriteError);
        EXPECT_EQ(outcome.version.failure, kDiskWriteError);
        EXPECT_EQ(outcome.version.removed, 0);
        EXPECT_EQ(fs::path(outcome.version.folder).parent_path(), disk.Dir() / "state/versions");
        EXPECT_EQ(Snapshot(root_), sets);
        EXPECT_EQ(Snapshot(disk.Dir()), state);

        // Told why, the user may write without a version: the set changes, the state does not.
        ASSERT_EQ(WriteTile(7, &outcome, Versioning::Skip), kDosOk);
        EXPECT_EQ(outcome.version.failure, kDosOk);
        EXPECT_EQ(Contents("SET.TIL").substr(0, 800), std::string(800, '\x07'));
        EXPECT_EQ(Snapshot(disk.Dir()), state);
    }

    TEST_F(VersionRoomTest, AFileSizeLimitIsNoReasonToRemoveVersions)
    {
        KeepSetVersionsIn((root_ / "state").string());
        MakeFile("SET.TIL", SetBytes(2));
        ASSERT_EQ(WriteTile(1), kDosOk);
        ASSERT_EQ(WriteTile(2), kDosOk);
        // A disk that refuses writes while its file system shows room: not for want of room.
        SimulateFullDiskAfter(0);
        SetWriteOutcome outcome;
        EXPECT_EQ(WriteTile(3, &outcome), kDiskWriteError);
        SimulateFullDiskAfter(-1);
        EXPECT_EQ(outcome.version.failure, kDiskWriteError);
        EXPECT_EQ(outcome.version.removed, 0);
        EXPECT_EQ(Numbers(), (std::vector<int> { 1, 2 }));
    }

    TEST_F(VersionRoomTest, AReadOnlyStateDirectoryIsToldWithItsFolder)
    {
        const testing::ReadOnlyFolder state(root_ / "state");
        if (!state.Holds())
            GTEST_SKIP() << "root writes into folders without write permission";
        KeepSetVersionsIn((root_ / "state").string());
        MakeFile("SET.TIL", SetBytes(2));
        const auto before = Snapshot(root_);
        SetWriteOutcome outcome;
        EXPECT_EQ(WriteTile(5, &outcome), kAccessDenied);
        EXPECT_EQ(outcome.version.failure, kAccessDenied);
        EXPECT_EQ(fs::path(outcome.version.folder).parent_path(), root_ / "state/versions");
        std::array<TileRecord, 2> written {};
        EXPECT_EQ(SwapSetRecords(Set(), 1, 2, written, &outcome), kAccessDenied);
        EXPECT_EQ(outcome.version.failure, kAccessDenied);
        EXPECT_EQ(WriteSetAuthorName(Set(), "Ann", &outcome), kAccessDenied);
        EXPECT_EQ(outcome.version.failure, kAccessDenied);
        EXPECT_EQ(Snapshot(root_), before);

        ASSERT_EQ(WriteSetAuthorName(Set(), "Ann", &outcome, Versioning::Skip), kDosOk);
        EXPECT_EQ(Contents("SET.TIL").substr(0, 4), std::string("Ann\0", 4));
    }

    // The last state of a deleted set is kept as its newest version, under the set's lock, so
    // that a set deleted by mistake can be made again as it was.
    TEST_F(VersionRoomTest, ADeleteKeepsTheSetAsItsNewestVersion)
    {
        KeepSetVersionsIn((root_ / "state").string());
        for (const SetRemoval how : { SetRemoval::ToTrash, SetRemoval::ForGood }) {
            fs::remove_all(root_ / "state");
            MakeFile("SET.TIL", SetBytes(3));
            ASSERT_EQ(WriteTile(9), kDosOk);
            const std::string last = Contents("SET.TIL");
            VersionReport report;
            ASSERT_EQ(DeleteSet(Set(), how, Versioning::Keep, &report), kDosOk);
            EXPECT_FALSE(Exists("SET.TIL"));
            std::vector<SetVersion> versions;
            ASSERT_EQ(ListSetVersions(Set(), versions), kDosOk);
            ASSERT_EQ(versions.size(), 2u);
            EXPECT_EQ(Bytes(versions.back().path), last);
            ASSERT_EQ(RestoreSetVersion(Set(), versions.back()), kDosOk);
            EXPECT_EQ(Contents("SET.TIL"), last);
        }
        EXPECT_EQ(Bytes(root_ / "data/Trash/files/SET.TIL"),
            SetBytes(1, '\x09') + SetBytes(3).substr(800));
        // Nothing to delete keeps nothing.
        fs::remove(root_ / "SET.TIL");
        const auto before = Snapshot(root_);
        EXPECT_EQ(DeleteSet(Set(), SetRemoval::ForGood), kFileNotFound);
        EXPECT_EQ(Snapshot(root_), before);
    }

    // A version that cannot be kept stops the delete, the set where it was; told why, the user
    // may delete it without one.
    TEST_F(VersionRoomTest, ADeleteWhoseVersionCannotBeKeptLeavesTheSet)
    {
        MakeFile("SET.TIL", SetBytes(3));
        MakeDir("state");
        MakeFile("state/versions", "in the way");
        KeepSetVersionsIn((root_ / "state").string());
        const auto before = Snapshot(root_);
        for (const SetRemoval how : { SetRemoval::ToTrash, SetRemoval::ForGood }) {
            VersionReport report;
            EXPECT_NE(DeleteSet(Set(), how, Versioning::Keep, &report), kDosOk);
            EXPECT_NE(report.failure, kDosOk);
            EXPECT_EQ(Snapshot(root_), before);
        }
        ASSERT_EQ(DeleteSet(Set(), SetRemoval::ToTrash, Versioning::Skip), kDosOk);
        EXPECT_FALSE(Exists("SET.TIL"));
        EXPECT_EQ(Bytes(root_ / "data/Trash/files/SET.TIL"), SetBytes(3));
    }

} // namespace
} // namespace kivrel
