// Writing records and the author name into set files, and what every failure leaves behind.
#include "tileset/set_update.h"

#include "platform/dos/dos_test_support.h"
#include "platform/hostfs/disk_test_support.h"

#include <sys/stat.h>

#include <functional>

namespace kivrel {
namespace {

    using testing::Snapshot;

    // A record whose every byte is `fill`.
    TileRecord Filled(uint8_t fill)
    {
        TileRecord record;
        record.fill(fill);
        return record;
    }

    // A set of `count` records, record k filled with 'a' + k.
    std::string SetBytes(int count)
    {
        std::string bytes;
        for (int k = 0; k < count; ++k)
            bytes += std::string(kTileRecordBytes, char('a' + k));
        return bytes;
    }

    std::string Record(const std::string& set, int position)
    {
        return set.substr(size_t(position - 1) * kTileRecordBytes, kTileRecordBytes);
    }

    class SetUpdateTest : public DosTempDirTest {
    protected:
        std::string Host(const std::string& relative) const { return (root_ / relative).string(); }

        DosResult Write(const std::string& relative, std::initializer_list<RecordWrite> writes,
            NameField name = NameField::Keep, MissingSet missing = MissingSet::Refuse,
            SetWriteOutcome* outcome = nullptr)
        {
            return WriteSetRecords(Host(relative),
                std::span<const RecordWrite>(writes.begin(), writes.size()), name, missing,
                outcome);
        }
    };

    TEST_F(SetUpdateTest, APositionPastTheEndExtendsWithZeroRecords)
    {
        MakeFile("set.til", SetBytes(3));
        ASSERT_EQ(Write("set.til", { { 5, Filled(0x5A) } }), kDosOk);
        const std::string set = Contents("set.til");
        ASSERT_EQ(set.size(), 4000u);
        EXPECT_EQ(set.substr(0, 2400), SetBytes(3));
        EXPECT_EQ(Record(set, 4), std::string(kTileRecordBytes, '\0'));
        EXPECT_EQ(Record(set, 5), std::string(kTileRecordBytes, 'Z'));

        // A trailing piece shorter than a record is kept where it lies, then zeros follow.
        MakeFile("odd.til", SetBytes(1) + "tail");
        ASSERT_EQ(Write("odd.til", { { 3, Filled(0x5A) } }), kDosOk);
        const std::string odd = Contents("odd.til");
        EXPECT_EQ(odd.substr(800, 4), "tail");
        EXPECT_EQ(odd.substr(804, 796), std::string(796, '\0'));
        EXPECT_EQ(Record(odd, 3), std::string(kTileRecordBytes, 'Z'));
    }

    TEST_F(SetUpdateTest, TheNameFieldIsKeptOnlyWhereThereIsOne)
    {
        const std::string named = "Ann" + std::string(18, '\0') + std::string(779, 'a');
        struct Case {
            const char* name;
            std::string before;
            NameField field;
            bool kept;
        };
        const Case cases[] = {
            { "kept", named + SetBytes(1), NameField::Keep, true },
            // The field holds pixels, not a name: the whole record is the tile.
            { "empty name", std::string(21, '\0') + named.substr(21), NameField::Keep, false },
            { "first byte not printable", '\x05' + named.substr(1), NameField::Keep, false },
            { "overwritten", named, NameField::Overwrite, false },
            { "no whole record, nothing to keep", "Ann", NameField::Keep, false },
            { "empty file", "", NameField::Keep, false },
        };
        for (const Case& c : cases) {
            MakeFile("set.til", c.before);
            SetWriteOutcome outcome;
            ASSERT_EQ(
                Write("set.til", { { 1, Filled(0x77) } }, c.field, MissingSet::Refuse, &outcome),
                kDosOk)
                << c.name;
            const std::string first = Record(Contents("set.til"), 1);
            EXPECT_EQ(first.substr(0, 21), c.kept ? named.substr(0, 21) : std::string(21, 'w'))
                << c.name;
            EXPECT_EQ(first.substr(21), std::string(779, 'w')) << c.name;
            EXPECT_EQ(outcome.nameKept, c.kept) << c.name;
            EXPECT_FALSE(outcome.created) << c.name;
        }
    }

    TEST_F(SetUpdateTest, ANewSetIsOneRecordOrExtendsToThePosition)
    {
        SetWriteOutcome outcome;
        ASSERT_EQ(Write("new.til", { { 1, Filled(0x12) } }, NameField::Keep, MissingSet::Create,
                      &outcome),
            kDosOk);
        EXPECT_EQ(Contents("new.til"), std::string(kTileRecordBytes, '\x12'));
        EXPECT_TRUE(outcome.created);
        EXPECT_FALSE(outcome.nameKept);
        ASSERT_EQ(
            Write("far.til", { { 3, Filled(0x12) } }, NameField::Keep, MissingSet::Create), kDosOk);
        EXPECT_EQ(Contents("far.til"), std::string(1600, '\0') + std::string(800, '\x12'));
    }

    TEST_F(SetUpdateTest, TwoRecordsChangeTogetherAndNothingElse)
    {
        const std::string before = SetBytes(12);
        MakeFile("set.til", before);
        ASSERT_EQ(Write("set.til", { { 3, Filled('j') }, { 10, Filled('c') } }), kDosOk);
        std::string expected = before;
        expected.replace(2 * 800, 800, std::string(800, 'j'));
        expected.replace(9 * 800, 800, std::string(800, 'c'));
        EXPECT_EQ(Contents("set.til"), expected);
    }

    TEST_F(SetUpdateTest, ASwapExchangesTheRecordsTheFileHoldsNow)
    {
        const std::string named = "Ann" + std::string(18, '\0') + SetBytes(12).substr(21);
        std::string nameless = SetBytes(12);
        nameless[0] = '\x05';
        // The picture of an empty grid cell: a brown (6) outline round black.
        std::string empty;
        for (int y = 0; y < 40; ++y)
            empty += y == 0 || y == 39 ? std::string(20, '\x66')
                                       : '\x60' + std::string(18, '\0') + '\x06';
        struct Case {
            const char* name;
            std::string before;
            int first, second;
            std::string after;
            bool nameKept;
        };
        const auto swapped
            = [](std::string set, int a, int b, const std::string& atA, const std::string& atB) {
                  set.resize(std::max<size_t>(set.size(), size_t(std::max(a, b)) * 800), '\0');
                  set.replace(size_t(a - 1) * 800, 800, atA);
                  set.replace(size_t(b - 1) * 800, 800, atB);
                  return set;
              };
        const Case cases[] = {
            { "plain", SetBytes(12), 3, 10,
                swapped(SetBytes(12), 3, 10, Record(SetBytes(12), 10), Record(SetBytes(12), 3)),
                false },
            // The name stays with the set; tile 1 moves without it.
            { "named", named, 1, 3,
                swapped(named, 1, 3, named.substr(0, 21) + Record(named, 3).substr(21),
                    std::string(21, '\0') + Record(named, 1).substr(21)),
                true },
            { "nameless", nameless, 3, 1,
                swapped(nameless, 3, 1, Record(nameless, 1), Record(nameless, 3)), false },
            { "past the end", SetBytes(3), 2, 5,
                swapped(SetBytes(3), 2, 5, empty, Record(SetBytes(3), 2)), false },
            { "the same twice", named, 1, 1, named, true },
        };
        for (const Case& c : cases) {
            MakeFile("set.til", c.before);
            std::array<TileRecord, 2> written {};
            SetWriteOutcome outcome;
            ASSERT_EQ(SwapSetRecords(Host("set.til"), c.first, c.second, written, &outcome), kDosOk)
                << c.name;
            const std::string after = Contents("set.til");
            EXPECT_EQ(after, c.after) << c.name;
            EXPECT_EQ(std::string(written[0].begin(), written[0].end()), Record(after, c.first))
                << c.name;
            EXPECT_EQ(std::string(written[1].begin(), written[1].end()), Record(after, c.second))
                << c.name;
            EXPECT_EQ(outcome.nameKept, c.nameKept) << c.name;
        }
        std::array<TileRecord, 2> written {};
        EXPECT_EQ(SwapSetRecords(Host("set.til"), 0, 2, written), kInvalidFunction);
        EXPECT_EQ(SwapSetRecords(Host("gone.til"), 1, 2, written), kFileNotFound);
        EXPECT_FALSE(Exists("gone.til"));
    }

    TEST_F(SetUpdateTest, TheAuthorNameTouchesTwentyOneBytes)
    {
        const std::string before = SetBytes(2);
        MakeFile("set.til", before);
        ASSERT_EQ(WriteSetAuthorName(Host("set.til"), "Ann"), kDosOk);
        EXPECT_EQ(Contents("set.til"), "Ann" + std::string(18, '\0') + before.substr(21));

        MakeFile("short.til", std::string(799, 'x'));
        EXPECT_EQ(WriteSetAuthorName(Host("short.til"), "Ann"), kDiskReadError);
        EXPECT_EQ(Contents("short.til"), std::string(799, 'x'));
        EXPECT_EQ(WriteSetAuthorName(Host("missing.til"), "Ann"), kFileNotFound);
        EXPECT_FALSE(Exists("missing.til"));
    }

    // What a write tells the set now holds is what reading it afresh gives, though another
    // program changed the set between the caller's reading it and the write.
    TEST_F(SetUpdateTest, EachWriteTellsWhatTheSetNowHoldsWithOthersChangesIn)
    {
        const std::string named = "Ann" + std::string(18, '\0') + SetBytes(3).substr(21);
        struct Case {
            const char* name;
            std::string before;
            std::function<DosResult(const std::string&, SetWriteOutcome&)> write;
        };
        const RecordWrite far { 6, Filled('z') };
        const Case cases[] = {
            { "a record past the end", SetBytes(3) + "tail",
                [&](const std::string& set, SetWriteOutcome& outcome) {
                    return WriteSetRecords(
                        set, std::span(&far, 1), NameField::Keep, MissingSet::Refuse, &outcome);
                } },
            { "tile 1 under a name", named,
                [](const std::string& set, SetWriteOutcome& outcome) {
                    const RecordWrite first { 1, Filled('y') };
                    return WriteSetRecords(
                        set, std::span(&first, 1), NameField::Keep, MissingSet::Refuse, &outcome);
                } },
            { "a swap", named,
                [](const std::string& set, SetWriteOutcome& outcome) {
                    std::array<TileRecord, 2> written {};
                    return SwapSetRecords(set, 1, 3, written, &outcome);
                } },
            { "a name", SetBytes(3),
                [](const std::string& set, SetWriteOutcome& outcome) {
                    return WriteSetAuthorName(set, "Zed", &outcome);
                } },
            { "records chosen under the lock", SetBytes(3),
                [](const std::string& set, SetWriteOutcome& outcome) {
                    return UpdateSetRecords(
                        set, NameField::Keep, MissingSet::Refuse,
                        [](const LockedSet& held, std::vector<RecordWrite>& writes) {
                            writes.push_back({ held.contents.tileCount + 1, Filled('x') });
                            return kDosOk;
                        },
                        &outcome);
                } },
        };
        for (const Case& c : cases) {
            MakeFile("set.til", c.before);
            // Another program's tile 2, written after the caller last read the set.
            std::string changed = c.before;
            changed.replace(800, 800, std::string(800, 'q'));
            MakeFile("set.til", changed);
            SetWriteOutcome outcome;
            ASSERT_EQ(c.write(Host("set.til"), outcome), kDosOk) << c.name;
            const std::string now = Contents("set.til");
            const TileSetContents read = ParseTileSet(
                reinterpret_cast<const uint8_t*>(now.data()), now.size(), now.size());
            EXPECT_EQ(outcome.now.tileCount, read.tileCount) << c.name;
            EXPECT_EQ(outcome.now.records, read.records) << c.name;
            EXPECT_EQ(outcome.now.authorName, read.authorName) << c.name;
            EXPECT_EQ(outcome.now.recordsInFile, read.recordsInFile) << c.name;
            EXPECT_EQ(outcome.now.trailingBytes, read.trailingBytes) << c.name;
            ASSERT_GE(outcome.now.tileCount, 2) << c.name;
            EXPECT_EQ(outcome.now.records[1], Filled('q')) << c.name;
        }
        // A set made anew holds the write alone.
        SetWriteOutcome made;
        ASSERT_EQ(
            Write("new.til", { { 2, Filled('n') } }, NameField::Keep, MissingSet::Create, &made),
            kDosOk);
        EXPECT_EQ(made.now.tileCount, 2);
        EXPECT_EQ(made.now.records[0], Filled(0));
        EXPECT_EQ(made.now.records[1], Filled('n'));
    }

    TEST_F(SetUpdateTest, PositionsOutsideTheGridAreRefused)
    {
        MakeFile("set.til", SetBytes(1));
        EXPECT_EQ(Write("set.til", { { 0, Filled(1) } }), kInvalidFunction);
        EXPECT_EQ(Write("set.til", { { 2, Filled(1) }, { 43, Filled(1) } }), kInvalidFunction);
        EXPECT_EQ(Contents("set.til"), SetBytes(1));
    }

    // Every fault a user can cause leaves every file as it was and no temporary file behind.
    TEST_F(SetUpdateTest, FaultsLeaveEveryByteAsItWas)
    {
        MakeFile("locked.til", SetBytes(3));
        MakeReadOnly("locked.til");
        MakeDir("X.TIL");
        MakeDir("shut");
        MakeFile("shut/set.til", SetBytes(3));
        chmod((root_ / "shut").c_str(), 0555);
        struct Case {
            const char* name;
            MissingSet missing;
            DosCode expected;
            DosCode nameExpected; // the name is never written into a new file
        };
        const Case cases[] = {
            { "locked.til", MissingSet::Refuse, kAccessDenied, kAccessDenied },
            { "shut/set.til", MissingSet::Refuse, kAccessDenied, kAccessDenied },
            { "shut/new.til", MissingSet::Create, kAccessDenied, kFileNotFound },
            { "X.TIL", MissingSet::Create, kAccessDenied, kAccessDenied },
            { "gone.til", MissingSet::Refuse, kFileNotFound, kFileNotFound },
            { "gone/set.til", MissingSet::Create, kPathNotFound, kPathNotFound },
        };
        const auto before = Snapshot(root_);
        for (const Case& c : cases) {
            EXPECT_EQ(Write(c.name, { { 2, Filled(1) } }, NameField::Keep, c.missing), c.expected)
                << c.name;
            EXPECT_EQ(WriteSetAuthorName(Host(c.name), "Ann"), c.nameExpected) << c.name;
            EXPECT_EQ(Snapshot(root_), before) << c.name;
        }
        chmod((root_ / "shut").c_str(), 0755);

        testing::FullDisk disk;
        const std::string set = (disk.Dir() / "set.til").string();
        {
            std::ofstream out(set, std::ios::binary);
            out << SetBytes(20);
        }
        disk.Fill();
        const auto full = Snapshot(disk.Dir());
        const RecordWrite write { 21, Filled(1) };
        EXPECT_EQ(WriteSetRecords(set, std::span(&write, 1), NameField::Keep, MissingSet::Refuse),
            kDiskWriteError);
        EXPECT_EQ(WriteSetAuthorName(set, "Ann"), kDiskWriteError);
        EXPECT_EQ(Snapshot(disk.Dir()), full);
    }

} // namespace
} // namespace kivrel
