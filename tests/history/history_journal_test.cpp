// The journal: a session written record by record and replayed, every torn tail, damaged bytes
// and records that do not fit the history they are replayed into.
#include "history/history_journal.h"

#include "tile_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace kivrel {
namespace {

    using namespace testing;

    const TileContext kSetA { "SET1.TIL", "C:\\tiles\\SET1.TIL", 3 };
    const std::string kWriter = "Kivrel 9.8";
    const TileContext kSetB { "OTHER.TIL", "C:\\home\\ann\\OTHER.TIL", 42 };

    // What a history shows and holds, to compare a replayed one with the one that was kept.
    struct Seen {
        TilePixels tile;
        TileContext context;
        bool unsaved;
        size_t undo, redo;
        bool operator==(const Seen&) const = default;
    };
    Seen See(const TileHistory& h)
    {
        return { h.Tile(), h.Context(), h.Unsaved(), h.UndoCount(), h.RedoCount() };
    }

    // A session kept in a history and written to a journal side by side: after each record, the
    // journal's length and what the history showed.
    struct Session {
        std::vector<uint8_t> bytes;
        TileHistory history;
        std::vector<size_t> ends;
        std::vector<Seen> seen;

        size_t headerBytes;

        Session()
        {
            AppendJournalHeader(bytes, kWriter);
            headerBytes = bytes.size();
        }
        void Done()
        {
            ends.push_back(bytes.size());
            seen.push_back(See(history));
        }
        void Snapshot(const TilePixels& tile, const TileContext& context, bool unsaved)
        {
            AppendSnapshotRecord(bytes, tile, context, unsaved);
            history.Reset(tile, context, unsaved);
            Done();
        }
        void Step(const TilePixels& after)
        {
            ASSERT_TRUE(AppendStepRecord(bytes, history.Tile(), after));
            history.Record(after);
            Done();
        }
        void Load(const TilePixels& tile, const TileContext& context)
        {
            AppendLoadRecord(bytes, tile, context, false);
            history.RecordLoad(tile, context, false);
            Done();
        }
        void Undo()
        {
            AppendUndoRecord(bytes);
            history.Undo();
            Done();
        }
        void Redo()
        {
            AppendRedoRecord(bytes);
            history.Redo();
            Done();
        }
        void Saved(const TileContext& context)
        {
            AppendSavedRecord(bytes, context);
            history.MarkSaved(context);
            Done();
        }
    };

    // One of each record, with an odd-sized step rectangle and a save into another set.
    Session SmallSession()
    {
        Session s;
        const TilePixels t0 = PatternTile(1);
        s.Snapshot(t0, kSetA, true);
        s.Step(WithPixel(t0, 7, 9, (t0[367] + 1) % 16));
        s.Step(WithRect(s.history.Tile(), kFace, 4));
        s.Step(WithRect(s.history.Tile(), { 2, 3, 3, 5 }, 11));
        s.Saved(kSetB);
        s.Load(PatternTile(2), kSetA);
        s.Step(WithLine(s.history.Tile(), 0, 39, 39, 0, 6));
        s.Undo();
        s.Undo();
        s.Redo();
        s.Undo();
        return s;
    }

    JournalReplay Replay(const std::vector<uint8_t>& bytes, size_t size)
    {
        return ReplayJournal(bytes.data(), size);
    }

    TEST(HistoryJournal, Crc32IsTheStandardOne)
    {
        const std::string check = "123456789";
        EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
        EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(check.data() + 4), 5,
                      Crc32(reinterpret_cast<const uint8_t*>(check.data()), 4)),
            0xCBF43926u);
    }

    TEST(HistoryJournal, ASessionReplaysToTheSameHistoryStepForStep)
    {
        Session s = SmallSession();
        JournalReplay replay = Replay(s.bytes, s.bytes.size());
        EXPECT_EQ(replay.status, JournalStatus::Complete);
        EXPECT_EQ(replay.goodBytes, s.bytes.size());
        EXPECT_EQ(replay.records, s.ends.size());
        ASSERT_TRUE(replay.hasTile);
        // Both histories walk the same way to either end.
        do {
            ASSERT_EQ(See(replay.history), See(s.history));
            s.history.Undo();
        } while (replay.history.Undo());
        EXPECT_EQ(s.history.UndoCount(), 0u);
        do {
            ASSERT_EQ(See(replay.history), See(s.history));
            s.history.Redo();
        } while (replay.history.Redo());
        EXPECT_EQ(s.history.RedoCount(), 0u);
    }

    TEST(HistoryJournal, AJournalCutAtAnyByteGivesTheRecordsBeforeTheCut)
    {
        const Session s = SmallSession();
        EXPECT_EQ(Replay(s.bytes, 0).status, JournalStatus::Empty);
        for (size_t cut = 1; cut < s.bytes.size(); ++cut) {
            const JournalReplay replay = Replay(s.bytes, cut);
            if (cut < s.headerBytes) {
                EXPECT_EQ(replay.status, JournalStatus::Damaged) << cut;
                continue;
            }
            EXPECT_EQ(replay.version, kJournalVersion);
            EXPECT_EQ(replay.writer, kWriter);
            size_t whole = 0;
            while (whole < s.ends.size() && s.ends[whole] <= cut)
                ++whole;
            const size_t goodBytes = whole == 0 ? s.headerBytes : s.ends[whole - 1];
            EXPECT_EQ(
                replay.status, goodBytes == cut ? JournalStatus::Complete : JournalStatus::TornTail)
                << cut;
            ASSERT_EQ(replay.goodBytes, goodBytes) << cut;
            ASSERT_EQ(replay.records, whole) << cut;
            EXPECT_EQ(replay.hasTile, whole > 0) << cut;
            if (whole > 0) {
                ASSERT_EQ(See(replay.history), s.seen[whole - 1]) << cut;
            }
        }
    }

    // A flipped bit in the last record looks the same as a write cut short; anywhere before it,
    // whole records follow the damage and it is told apart.
    TEST(HistoryJournal, AnyFlippedBitStopsTheReplayAtItsRecord)
    {
        const Session s = SmallSession();
        for (size_t at = 0; at < s.bytes.size(); ++at) {
            std::vector<uint8_t> damaged = s.bytes;
            damaged[at] ^= uint8_t(1 << (at % 8));
            const JournalReplay replay = Replay(damaged, damaged.size());
            if (at < s.headerBytes) {
                // The writer's name is not checked: a flip there changes only the name.
                if (at < kJournalHeaderBytes) {
                    EXPECT_NE(replay.status, JournalStatus::Complete) << at;
                    EXPECT_FALSE(replay.hasTile) << at;
                }
                continue;
            }
            size_t record = 0;
            while (s.ends[record] <= at)
                ++record;
            EXPECT_EQ(replay.status,
                record + 1 == s.ends.size() ? JournalStatus::TornTail
                                            : JournalStatus::DamagedInside)
                << at;
            EXPECT_EQ(replay.records, record) << at;
            if (record > 0) {
                EXPECT_EQ(See(replay.history), s.seen[record - 1]) << at;
            }
        }
    }

    TEST(HistoryJournal, RandomBytesAreDamageNeverACrash)
    {
        std::mt19937 random(7);
        std::vector<uint8_t> header;
        AppendJournalHeader(header, kWriter);
        for (int trial = 0; trial < 2000; ++trial) {
            std::vector<uint8_t> bytes = trial % 2 == 0 ? header : std::vector<uint8_t>();
            const size_t extra = random() % 3000;
            for (size_t i = 0; i < extra; ++i)
                bytes.push_back(uint8_t(random()));
            const JournalReplay replay = Replay(bytes, bytes.size());
            EXPECT_LE(replay.goodBytes, bytes.size());
            if (trial % 2 == 1 && !bytes.empty()) {
                EXPECT_EQ(replay.status, JournalStatus::Damaged);
            }
            for (uint8_t pixel : replay.history.Tile())
                ASSERT_LT(pixel, 16);
        }
    }

    // Records with a good checksum that the history they are replayed into cannot take.
    TEST(HistoryJournal, RecordsThatDoNotFitTheHistoryStopTheReplay)
    {
        auto frame = [](uint8_t kind, std::vector<uint8_t> payload) {
            std::vector<uint8_t> out { uint8_t(payload.size()), uint8_t(payload.size() >> 8), 0, 0,
                kind };
            for (uint8_t byte : payload)
                out.push_back(byte);
            const uint32_t crc = Crc32(out.data(), out.size());
            for (int k = 0; k < 4; ++k)
                out.push_back(uint8_t(crc >> (8 * k)));
            return out;
        };
        std::vector<uint8_t> snapshot;
        const TilePixels tile = PatternTile(3);
        const TilePixels step1 = WithPixel(tile, 0, 0, (tile[0] + 1) % 16);
        AppendSnapshotRecord(snapshot, tile, kSetA, false);
        std::vector<uint8_t> step;
        AppendStepRecord(step, tile, step1);
        std::vector<uint8_t> badMark = snapshot;
        badMark[5] = 2;
        const uint32_t crc = Crc32(badMark.data(), badMark.size() - 4);
        for (int k = 0; k < 4; ++k)
            badMark[badMark.size() - 4 + size_t(k)] = uint8_t(crc >> (8 * k));
        const uint8_t pixel = uint8_t(tile[0] << 4);

        struct Case {
            const char* name;
            std::vector<std::vector<uint8_t>> records;
            size_t good; // records replayed
        };
        const Case cases[] = {
            { "a step before any snapshot", { step, snapshot }, 0 },
            { "an undo with nothing to undo", { snapshot, frame(4, {}) }, 1 },
            { "a redo with nothing to redo", { snapshot, step, frame(5, {}) }, 2 },
            { "an undo with a payload", { snapshot, step, frame(4, { 0 }) }, 2 },
            { "an unknown kind", { snapshot, frame(9, {}) }, 1 },
            { "a step that changes nothing", { snapshot, frame(2, { 0, 0, 1, 1, pixel }) }, 1 },
            { "a step outside the tile", { snapshot, frame(2, { 39, 0, 2, 1, 0x10 }) }, 1 },
            { "an empty step", { snapshot, frame(2, { 0, 0, 0, 1 }) }, 1 },
            { "a step cut short", { snapshot, frame(2, { 0, 0, 3, 1, 0x12 }) }, 1 },
            { "padding that is not zero", { snapshot, frame(2, { 0, 0, 1, 1, 0x11 }) }, 1 },
            { "an unsaved mark of 2", { badMark }, 0 },
            { "a saved record claiming unsaved", { snapshot, frame(6, { 1, 0, 0, 0, 0, 0, 0 }) },
                1 },
        };
        for (const Case& c : cases) {
            std::vector<uint8_t> bytes;
            AppendJournalHeader(bytes, kWriter);
            for (const auto& record : c.records)
                bytes.insert(bytes.end(), record.begin(), record.end());
            const JournalReplay replay = Replay(bytes, bytes.size());
            // A whole record is no torn write, even the last one.
            EXPECT_EQ(replay.status, JournalStatus::DamagedInside) << c.name;
            EXPECT_EQ(replay.records, c.good) << c.name;
            if (c.good > 0) {
                EXPECT_EQ(replay.history.Tile(), c.good == 1 ? tile : step1) << c.name;
            }
        }

        // A length beyond any payload is damage, not a reason to read on.
        std::vector<uint8_t> huge;
        AppendJournalHeader(huge, "");
        huge.insert(huge.end(), { 0xFF, 0xFF, 0xFF, 0x7F, 1 });
        huge.resize(huge.size() + 100);
        EXPECT_EQ(Replay(huge, huge.size()).goodBytes, kJournalHeaderBytes);
    }

    // The header says which format and which program wrote a journal. The first format, with
    // no name, is still read; a later one is told apart from damage, with its writer's name.
    TEST(HistoryJournal, TheHeaderNamesTheFormatAndTheWriter)
    {
        std::vector<uint8_t> snapshot;
        AppendSnapshotRecord(snapshot, PatternTile(9), kSetA, true);
        auto header = [](uint16_t version, const std::string& name, size_t claimed) {
            const std::string text = std::string("KIVRELHJ") + char(version) + char(version >> 8)
                + char(claimed) + char(claimed >> 8) + name;
            return std::vector<uint8_t>(text.begin(), text.end());
        };
        struct Case {
            const char* name;
            std::vector<uint8_t> header;
            JournalStatus status;
            uint16_t version;
            const char* writer;
        };
        const Case cases[] = {
            { "the first format", header(1, "", 0), JournalStatus::Complete, 1, "" },
            { "the first format with a name", header(1, "Kivrel", 6), JournalStatus::Damaged, 0,
                "" },
            { "this format", header(kJournalVersion, "Kivrel 2.1", 10), JournalStatus::Complete,
                kJournalVersion, "Kivrel 2.1" },
            { "a later format", header(kJournalVersion + 1, "Kivrel 7.0", 10),
                JournalStatus::OtherVersion, kJournalVersion + 1, "Kivrel 7.0" },
            { "control characters in the name", header(9, "Kiv\x1b[2Jrel\n", 11),
                JournalStatus::OtherVersion, 9, "Kiv[2Jrel" },
            { "format 0", header(0, "", 0), JournalStatus::Damaged, 0, "" },
            { "a name past the end", header(9, "Kivrel", 60000), JournalStatus::Damaged, 0, "" },
        };
        for (const Case& c : cases) {
            std::vector<uint8_t> bytes = c.header;
            bytes.insert(bytes.end(), snapshot.begin(), snapshot.end());
            const JournalReplay replay = Replay(bytes, bytes.size());
            EXPECT_EQ(replay.status, c.status) << c.name;
            EXPECT_EQ(replay.version, c.version) << c.name;
            EXPECT_EQ(replay.writer, c.writer) << c.name;
            EXPECT_EQ(replay.hasTile, c.status == JournalStatus::Complete) << c.name;
        }

        std::vector<uint8_t> written;
        AppendJournalHeader(written, std::string(100, 'k'));
        EXPECT_EQ(written.size(), kJournalHeaderBytes + kMaxJournalWriterBytes);
        const JournalReplay bare = Replay(written, written.size());
        EXPECT_EQ(bare.status, JournalStatus::Complete);
        EXPECT_EQ(bare.writer, std::string(kMaxJournalWriterBytes, 'k'));
        EXPECT_FALSE(bare.hasTile);
    }

    // A write cut short leaves no whole record after the good ones; damage inside the journal
    // does, however far on they lie and whatever garbage comes between.
    TEST(HistoryJournal, ATornTailIsToldFromDamageInside)
    {
        const Session s = SmallSession();
        const size_t third = s.ends[2];
        struct Case {
            const char* name;
            std::function<void(std::vector<uint8_t>&)> damage;
            JournalStatus status;
        };
        const Case cases[] = {
            { "zeros after the last record",
                [](std::vector<uint8_t>& b) { b.resize(b.size() + 4096); },
                JournalStatus::TornTail },
            { "a record half written",
                [&](std::vector<uint8_t>& b) {
                    b.insert(b.end(), s.bytes.begin() + long(s.headerBytes),
                        s.bytes.begin() + long(s.ends[0] - 7));
                },
                JournalStatus::TornTail },
            { "zeros over a record in the middle",
                [&](std::vector<uint8_t>& b) {
                    std::fill(b.begin() + long(third), b.begin() + long(s.ends[3]), 0);
                },
                JournalStatus::DamagedInside },
            { "garbage, then a whole record",
                [&](std::vector<uint8_t>& b) {
                    b.resize(third);
                    std::mt19937 random(5);
                    for (int i = 0; i < 5000; ++i)
                        b.push_back(uint8_t(random()));
                    AppendUndoRecord(b);
                },
                JournalStatus::DamagedInside },
        };
        for (const Case& c : cases) {
            std::vector<uint8_t> bytes = s.bytes;
            c.damage(bytes);
            const JournalReplay replay = Replay(bytes, bytes.size());
            EXPECT_EQ(replay.status, c.status) << c.name;
        }
    }

    // Every position of a history, as ForEachPosition shows it.
    struct Position {
        TilePixels tile;
        TileContext context;
        bool saved, loaded;
        bool operator==(const Position&) const = default;
    };
    std::vector<Position> Positions(const TileHistory& history)
    {
        std::vector<Position> all;
        history.ForEachPosition([&](const HistoryPosition& at) {
            all.push_back({ at.tile, at.context, at.saved, at.loaded });
        });
        return all;
    }

    // A seeded session with loads, saves, undos, dropped branches and oldest steps dropped by a
    // small budget, written out whole and replayed.
    TEST(HistoryJournal, AWholeHistoryWrittenAnewReplaysTheSameAtEveryPosition)
    {
        std::mt19937 random(11);
        auto below = [&](int n) { return int(random() % unsigned(n)); };
        TileHistory history(64 * 1024);
        history.Reset(PatternTile(20), kSetA, false);
        for (int i = 0; i < 600; ++i) {
            const int kind = below(100);
            if (kind < 4)
                history.RecordLoad(PatternTile(unsigned(i)), i % 2 ? kSetA : kSetB, below(2) == 0);
            else if (kind < 8)
                history.MarkSaved();
            else if (kind < 10)
                history.MarkSaved(TileContext { "NEW.TIL", "C:\\NEW.TIL", below(42) + 1 });
            else if (kind < 30)
                history.Undo();
            else if (kind < 35)
                history.Redo();
            else if (kind < 80)
                history.Record(WithPixel(history.Tile(), below(40), below(40), below(16)));
            else
                history.Record(WithRect(history.Tile(), kFace, below(16)));
        }
        while (history.RedoCount() < 5 && history.Undo()) { }
        ASSERT_GT(history.RedoCount(), 0u);

        std::vector<uint8_t> bytes;
        AppendJournalHeader(bytes, kWriter);
        AppendHistoryRecords(bytes, history);
        JournalReplay replay = Replay(bytes, bytes.size());
        ASSERT_EQ(replay.status, JournalStatus::Complete);
        TileHistory& copy = replay.history;
        EXPECT_EQ(Positions(copy), Positions(history));
        EXPECT_GT(Positions(history).size(), 10u);
        do {
            ASSERT_EQ(See(copy), See(history));
            history.Undo();
        } while (copy.Undo());
        while (history.Redo()) {
            ASSERT_TRUE(copy.Redo());
            ASSERT_EQ(See(copy), See(history));
        }
        EXPECT_FALSE(copy.Redo());
    }

    TEST(HistoryJournal, AStepRecordHoldsOnlyTheChangedRectangle)
    {
        const TilePixels tile = PatternTile(4);
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(AppendStepRecord(bytes, tile, tile));
        EXPECT_TRUE(bytes.empty());
        ASSERT_TRUE(AppendStepRecord(bytes, tile, WithPixel(tile, 5, 5, (tile[205] + 1) % 16)));
        EXPECT_EQ(bytes.size(), kJournalFrameBytes + 4 + 1);
        bytes.clear();
        ASSERT_TRUE(AppendStepRecord(bytes, tile, WithRect(tile, kFace, 16 - 1)));
        EXPECT_LE(bytes.size(), kJournalFrameBytes + 4 + 34 * 34 / 2);
    }

} // namespace
} // namespace kivrel
