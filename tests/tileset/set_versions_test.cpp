// The versions a set keeps of what each write replaced, and putting one back.
#include "tileset/set_versions.h"

#include "platform/dos/dos_test_support.h"
#include "platform/hostfs/disk_test_support.h"
#include "platform/hostfs/host_faults.h"
#include "tileset/set_update.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace kivrel {
namespace {

    namespace fs = std::filesystem;

    // A set of `count` records, record k filled with `first` + k.
    std::string SetBytes(int count, char first = 'a')
    {
        std::string bytes;
        for (int k = 0; k < count; ++k)
            bytes += std::string(kTileRecordBytes, char(first + k));
        return bytes;
    }

    TileRecord Filled(uint8_t fill)
    {
        TileRecord record;
        record.fill(fill);
        return record;
    }

    class SetVersionsTest : public DosTempDirTest {
    protected:
        void SetUp() override
        {
            DosTempDirTest::SetUp();
            KeepSetVersionsIn((root_ / "state").string());
            unsetenv("KIVREL_KEEP_VERSIONS");
        }
        void TearDown() override
        {
            KeepSetVersionsIn("");
            unsetenv("KIVREL_KEEP_VERSIONS");
            SimulateFullDiskAfter(-1);
            DosTempDirTest::TearDown();
        }

        std::string Host(const std::string& relative) const { return (root_ / relative).string(); }

        // Writes one record filled with `fill` at position 1.
        DosResult WriteTile(const std::string& relative, uint8_t fill)
        {
            const RecordWrite write { 1, Filled(fill) };
            return WriteSetRecords(Host(relative), std::span<const RecordWrite>(&write, 1),
                NameField::Overwrite, MissingSet::Refuse);
        }

        std::vector<SetVersion> Versions(const std::string& relative)
        {
            std::vector<SetVersion> versions;
            EXPECT_EQ(ListSetVersions(Host(relative), versions), kDosOk);
            return versions;
        }

        static std::string Bytes(const std::string& path)
        {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }

        // Every file beside the sets, the state directory left out.
        std::map<std::string, std::string> SetFiles() const
        {
            auto files = testing::Snapshot(root_);
            std::erase_if(
                files, [](const auto& entry) { return entry.first.rfind("state", 0) == 0; });
            return files;
        }
    };

    TEST_F(SetVersionsTest, EachWriteKeepsWhatItReplacedAndTheOldestGoAtTheLimit)
    {
        setenv("KIVREL_KEEP_VERSIONS", "3", 1);
        MakeFile("SET.TIL", SetBytes(2));
        std::vector<std::string> held { Contents("SET.TIL") };
        for (uint8_t fill = 1; fill <= 5; ++fill) {
            ASSERT_EQ(WriteTile("SET.TIL", fill), kDosOk);
            held.push_back(Contents("SET.TIL"));
        }
        const std::vector<SetVersion> versions = Versions("SET.TIL");
        ASSERT_EQ(versions.size(), 3u);
        // Versions 3..5 hold what writes 3..5 replaced: the set after writes 2..4.
        for (size_t i = 0; i < versions.size(); ++i) {
            EXPECT_EQ(versions[i].number, int(i) + 3);
            EXPECT_EQ(Bytes(versions[i].path), held[i + 2]) << versions[i].number;
            EXPECT_EQ(versions[i].size, held[i + 2].size());
        }
        EXPECT_EQ(Contents("SET.TIL"), held.back());
        // Nothing but the versions and the recorded path in the set's folder.
        EXPECT_EQ(testing::Snapshot(fs::path(versions[0].path).parent_path()).size(), 4u);
    }

    TEST_F(SetVersionsTest, NoneKeptWhenTurnedOffWithoutStateOrWhenNothingIsWritten)
    {
        MakeFile("SET.TIL", SetBytes(2));
        setenv("KIVREL_KEEP_VERSIONS", "0", 1);
        ASSERT_EQ(WriteTile("SET.TIL", 1), kDosOk);
        unsetenv("KIVREL_KEEP_VERSIONS");
        KeepSetVersionsIn("");
        ASSERT_EQ(WriteTile("SET.TIL", 2), kDosOk);
        KeepSetVersionsIn((root_ / "state").string());
        // A plan that refuses changes nothing and keeps nothing; a set made anew had nothing.
        EXPECT_EQ(UpdateSetRecords(Host("SET.TIL"), NameField::Keep, MissingSet::Refuse,
                      [](const LockedSet&, std::vector<RecordWrite>&) { return kFileExists; }),
            kFileExists);
        ASSERT_EQ(
            WriteSetRecords(Host("NEW.TIL"), {}, NameField::Keep, MissingSet::Create), kDosOk);
        EXPECT_TRUE(Versions("SET.TIL").empty());
        EXPECT_TRUE(Versions("NEW.TIL").empty());
        EXPECT_FALSE(fs::exists(root_ / "state"));
    }

    TEST_F(SetVersionsTest, TheLimitReadsOnlyAPlainNumber)
    {
        const struct {
            const char* text;
            int limit;
        } cases[] = { { "", 10 }, { "0", 0 }, { "25", 25 }, { "1000", 1000 }, { "007", 7 },
            { "1001", kKeepEveryVersion }, { "5000", kKeepEveryVersion },
            { "-1", kKeepEveryVersion }, { "3x", kKeepEveryVersion }, { "abc", kKeepEveryVersion },
            { " 3", kKeepEveryVersion }, { "99999999999", kKeepEveryVersion } };
        for (const auto& c : cases) {
            setenv("KIVREL_KEEP_VERSIONS", c.text, 1);
            EXPECT_EQ(KeptVersionLimit(), c.limit) << '"' << c.text << '"';
            const bool unused = c.limit == kKeepEveryVersion;
            EXPECT_EQ(
                UnusedVersionLimit(), unused ? std::optional<std::string>(c.text) : std::nullopt)
                << '"' << c.text << '"';
        }
        unsetenv("KIVREL_KEEP_VERSIONS");
        EXPECT_EQ(KeptVersionLimit(), 10);
        EXPECT_EQ(UnusedVersionLimit(), std::nullopt);
    }

    // A setting that is not understood may have meant more than the default: the versions a
    // larger setting kept all stay, and each write still keeps its own.
    TEST_F(SetVersionsTest, ASettingNotUnderstoodRemovesNoVersion)
    {
        MakeFile("SET.TIL", SetBytes(2));
        setenv("KIVREL_KEEP_VERSIONS", "20", 1);
        for (uint8_t fill = 1; fill <= 12; ++fill)
            ASSERT_EQ(WriteTile("SET.TIL", fill), kDosOk);
        size_t kept = 12;
        for (const char* setting : { "-1", "abc", " 3", "1001", "5000" }) {
            setenv("KIVREL_KEEP_VERSIONS", setting, 1);
            ASSERT_EQ(WriteTile("SET.TIL", 100), kDosOk) << setting;
            const std::vector<SetVersion> versions = Versions("SET.TIL");
            EXPECT_EQ(versions.size(), ++kept) << setting;
            EXPECT_EQ(versions.front().number, 1) << setting;
        }
        // Understood again, the limit applies once more.
        unsetenv("KIVREL_KEEP_VERSIONS");
        ASSERT_EQ(WriteTile("SET.TIL", 101), kDosOk);
        EXPECT_EQ(Versions("SET.TIL").size(), 10u);
    }

    // A part of a version left by a writer that was killed is no reason to refuse the next.
    TEST_F(SetVersionsTest, APartLeftByAKilledWriterGivesWayToTheNextVersion)
    {
        MakeFile("SET.TIL", SetBytes(2));
        ASSERT_EQ(WriteTile("SET.TIL", 1), kDosOk);
        const std::string after = Contents("SET.TIL");
        const fs::path folder = fs::path(Versions("SET.TIL").at(0).path).parent_path();
        std::ofstream(folder / "2.til.part") << "half of a version";
        ASSERT_EQ(WriteTile("SET.TIL", 2), kDosOk);
        const std::vector<SetVersion> versions = Versions("SET.TIL");
        ASSERT_EQ(versions.size(), 2u);
        EXPECT_EQ(Bytes(versions[1].path), after);
        EXPECT_FALSE(fs::exists(folder / "2.til.part"));
        EXPECT_EQ(
            Contents("SET.TIL"), std::string(kTileRecordBytes, '\x02') + SetBytes(2).substr(800));
    }

    TEST_F(SetVersionsTest, RestorePutsBackAVersionByteForByteAndKeepsTheSetFirst)
    {
        MakeFile("SET.TIL", SetBytes(1) + "tail");
        const std::string first = Contents("SET.TIL");
        // The set grows to three records: the restore must make it shorter again.
        const RecordWrite write { 3, Filled(9) };
        ASSERT_EQ(WriteSetRecords(Host("SET.TIL"), std::span<const RecordWrite>(&write, 1),
                      NameField::Keep, MissingSet::Refuse),
            kDosOk);
        const std::string grown = Contents("SET.TIL");
        ASSERT_EQ(grown.size(), 3u * kTileRecordBytes);
        std::vector<SetVersion> versions = Versions("SET.TIL");
        ASSERT_EQ(versions.size(), 1u);
        ASSERT_EQ(RestoreSetVersion(Host("SET.TIL"), versions[0]), kDosOk);
        EXPECT_EQ(Contents("SET.TIL"), first);
        versions = Versions("SET.TIL");
        ASSERT_EQ(versions.size(), 2u);
        EXPECT_EQ(Bytes(versions[1].path), grown) << "the restore itself can be taken back";

        // A set that is gone is made again from its version.
        fs::remove(root_ / "SET.TIL");
        ASSERT_EQ(RestoreSetVersion(Host("SET.TIL"), versions[1]), kDosOk);
        EXPECT_EQ(Contents("SET.TIL"), grown);
        EXPECT_EQ(SetFiles().size(), 1u) << "no temporary file left beside the set";
    }

    TEST_F(SetVersionsTest, AVersionThatCannotBeKeptStopsTheWriteWithNothingChanged)
    {
        struct Case {
            const char* name;
            long long budget; // simulated full disk after this many bytes; -1 for none
            bool blockFolder; // the versions folder's place taken by a file
            DosCode code;
        } cases[] = {
            { "disk full in the version", 1000, false, kDiskWriteError },
            { "disk full at once", 0, false, kDiskWriteError },
            { "no versions folder can be made", -1, true, kPathNotFound },
        };
        for (const Case& c : cases) {
            fs::remove_all(root_ / "state");
            MakeFile("SET.TIL", SetBytes(3));
            if (c.blockFolder) {
                MakeDir("state");
                MakeFile("state/versions", "not a folder");
            }
            const auto before = SetFiles();
            SimulateFullDiskAfter(c.budget);
            EXPECT_EQ(WriteTile("SET.TIL", 7), c.code) << c.name;
            std::array<TileRecord, 2> written {};
            EXPECT_EQ(SwapSetRecords(Host("SET.TIL"), 1, 2, written), c.code) << c.name;
            EXPECT_EQ(WriteSetAuthorName(Host("SET.TIL"), "Ann"), c.code) << c.name;
            SimulateFullDiskAfter(-1);
            EXPECT_EQ(Contents("SET.TIL"), SetBytes(3)) << c.name;
            EXPECT_EQ(SetFiles(), before) << c.name << ": nothing else left beside the set";
            for (const auto& entry : fs::recursive_directory_iterator(root_ / "state"))
                EXPECT_TRUE(entry.is_directory() || entry.path().filename() == "path"
                    || entry.path().filename() == "versions")
                    << c.name << ": " << entry.path();
        }
    }

    // A write that fails after its version was kept takes the version back: the set still holds
    // those bytes, and a run of failing writes must not push the real versions out.
    TEST_F(SetVersionsTest, AWriteThatFailsAfterItsVersionLeavesTheVersionsAsTheyWere)
    {
        setenv("KIVREL_KEEP_VERSIONS", "1", 1);
        MakeFile("SET.TIL", SetBytes(3));
        ASSERT_EQ(WriteTile("SET.TIL", 1), kDosOk);
        const std::string now = Contents("SET.TIL");
        // Room for the new version's bytes, none for the set's copy.
        SimulateFullDiskAfter(3 * kTileRecordBytes);
        EXPECT_EQ(WriteTile("SET.TIL", 2), kDiskWriteError);
        SimulateFullDiskAfter(-1);
        EXPECT_EQ(Contents("SET.TIL"), now);
        const std::vector<SetVersion> versions = Versions("SET.TIL");
        ASSERT_EQ(versions.size(), 1u);
        EXPECT_EQ(versions[0].number, 1);
        EXPECT_EQ(Bytes(versions[0].path), SetBytes(3));
    }

    TEST_F(SetVersionsTest, NamesakesInOtherFoldersKeepTheirOwnVersionsAndLinksShareThem)
    {
        MakeDir("a");
        MakeDir("b");
        MakeFile("a/SET.TIL", SetBytes(1, 'a'));
        MakeFile("b/SET.TIL", SetBytes(1, 'p'));
        fs::create_symlink(root_ / "a/SET.TIL", root_ / "LINK.TIL");
        ASSERT_EQ(WriteTile("a/SET.TIL", 1), kDosOk);
        ASSERT_EQ(WriteTile("b/SET.TIL", 2), kDosOk);
        ASSERT_EQ(WriteTile("LINK.TIL", 3), kDosOk);
        const std::vector<SetVersion> a = Versions("a/SET.TIL");
        const std::vector<SetVersion> b = Versions("b/SET.TIL");
        ASSERT_EQ(a.size(), 2u);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(Bytes(a[0].path), SetBytes(1, 'a'));
        EXPECT_EQ(Bytes(a[1].path), std::string(kTileRecordBytes, '\x01'));
        EXPECT_EQ(Bytes(b[0].path), SetBytes(1, 'p'));
        EXPECT_NE(fs::path(a[0].path).parent_path(), fs::path(b[0].path).parent_path());
        EXPECT_EQ(Versions("LINK.TIL").size(), 2u) << "a link names the set it points to";
    }

} // namespace
} // namespace kivrel
