// A history kept with its journal records: whatever happens to it, the records written so far
// replay to the same history, and a journal written anew does too.
#include "history/journaled_history.h"

#include "tile_fixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace kivrel {
namespace {

    using namespace testing;

    const TileContext kSetA { "SET1.TIL", "C:\\TILES\\SET1.TIL", 3 };

    // Everything a history shows at every position, and where it stands.
    struct Whole {
        std::vector<TilePixels> tiles;
        std::vector<TileContext> contexts;
        std::vector<bool> saved, loaded;
        size_t undo, redo;
        bool unsaved;
        bool operator==(const Whole&) const = default;
    };
    Whole WholeOf(const TileHistory& history)
    {
        Whole whole;
        history.ForEachPosition([&](const HistoryPosition& at) {
            whole.tiles.push_back(at.tile);
            whole.contexts.push_back(at.context);
            whole.saved.push_back(at.saved);
            whole.loaded.push_back(at.loaded);
        });
        whole.undo = history.UndoCount();
        whole.redo = history.RedoCount();
        whole.unsaved = history.Unsaved();
        return whole;
    }

    TEST(JournaledHistory, TheRecordsWrittenSoFarAlwaysReplayToTheHistory)
    {
        const TileContext sets[] = { { "SET1.TIL", "C:\\TILES\\A-LONG-FOLDER-NAME\\SET1.TIL", 3 },
            { "B.TIL", "C:\\B.TIL", 42 } };
        std::mt19937 random(3);
        auto below = [&](int n) { return int(random() % unsigned(n)); };
        // A small budget, so that the history drops its oldest steps along the way.
        constexpr size_t kBudget = 32 * 1024;
        JournaledHistory history(kBudget);
        history.Reset(PatternTile(1), sets[0], false);
        history.BeginJournal("Kivrel");
        std::vector<uint8_t> file;
        TilePixels stroke {};
        for (int i = 0; i < 400; ++i) {
            const int kind = below(100);
            if (kind >= 80 && kind < 90) {
                // A stroke goes on for a while, then ends as a step (or as none, when taken
                // back) before anything else happens.
                if (!history.StrokeOpen())
                    stroke = history.History().Tile();
                stroke = WithPixel(stroke, below(40), below(40), below(16));
                history.RecordStroke(stroke);
                if (below(3) == 0)
                    history.Record(below(4) == 0 ? history.History().Tile() : stroke);
            } else if (kind < 5)
                history.RecordLoad(PatternTile(unsigned(100 + i)), sets[below(2)], below(4) == 0);
            else if (kind < 10)
                history.MarkSaved();
            else if (kind < 12)
                history.MarkSaved(sets[below(2)]);
            else if (kind < 14)
                history.Relocate(sets[below(2)], below(2) == 0);
            else if (kind < 30)
                history.Undo();
            else if (kind < 38)
                history.Redo();
            else if (kind < 80)
                history.Record(
                    WithPixel(history.History().Tile(), below(40), below(40), below(16)));
            else
                history.Record(WithRect(history.History().Tile(), kFace, below(16)));
            file.insert(file.end(), history.Pending().begin(), history.Pending().end());
            history.ClearPending();
            if (i % 40 == 39) {
                const JournalReplay replay = ReplayJournal(file.data(), file.size(), kBudget);
                ASSERT_EQ(replay.status, JournalStatus::Complete) << i;
                // An open stroke comes back as one more step.
                EXPECT_EQ(replay.strokeEnded, history.StrokeOpen()) << i;
                if (history.StrokeOpen()) {
                    EXPECT_EQ(replay.history.Tile(), stroke) << i;
                    continue;
                }
                ASSERT_EQ(WholeOf(replay.history), WholeOf(history.History())) << i;
            }
        }

        // Written anew, the journal is shorter and replays the same.
        history.Record(stroke);
        history.BeginJournal("Kivrel");
        const std::vector<uint8_t> anew = history.Pending();
        EXPECT_LT(anew.size(), file.size());
        JournalReplay replay = ReplayJournal(anew.data(), anew.size(), kBudget);
        ASSERT_EQ(replay.status, JournalStatus::Complete);
        EXPECT_EQ(WholeOf(replay.history), WholeOf(history.History()));

        // And a history taken over from a replay goes on from there.
        const Whole before = WholeOf(history.History());
        JournaledHistory resumed(kBudget);
        resumed.ContinueFrom(std::move(replay.history));
        EXPECT_TRUE(resumed.Pending().empty());
        EXPECT_EQ(WholeOf(resumed.History()), before);
    }

    // Saving into a set with a longer name makes the history hold more; it must stay within its
    // budget then too, or a journal written anew would keep fewer steps than the history did.
    TEST(JournaledHistory, ALongerNameSavedKeepsTheHistoryWithinItsBudget)
    {
        const TileContext longName { "LONG.TIL", "C:\\" + std::string(300, 'D') + "\\LONG.TIL", 5 };
        JournaledHistory history(3000);
        history.Reset(PatternTile(4), {}, false);
        history.RecordLoad(PatternTile(5), {}, false);
        for (int colour = 0; colour < 3; ++colour)
            history.Record(WithRect(history.History().Tile(), kFace, colour));
        ASSERT_EQ(history.History().UndoCount(), 4u);
        history.Undo();
        history.Undo();
        history.MarkSaved(longName);
        EXPECT_LE(history.History().MemoryUsed(), history.History().MemoryLimit());
        EXPECT_EQ(history.History().Context(), longName);
        EXPECT_FALSE(history.History().Unsaved());

        history.BeginJournal("Kivrel");
        const JournalReplay replay
            = ReplayJournal(history.Pending().data(), history.Pending().size(), 3000);
        EXPECT_EQ(WholeOf(replay.history), WholeOf(history.History()));
    }

    // A stroke is journaled as it goes: a crash at any moment of it brings back the stroke so
    // far as a step of its own, and its release replaces what was written before.
    TEST(JournaledHistory, AStrokeIsJournaledAsItGoesAndItsReleaseReplacesIt)
    {
        const TilePixels t0 = PatternTile(30);
        const TilePixels t1 = WithRect(t0, { 5, 5, 3, 3 }, 1);
        const TilePixels s1 = WithPixel(t1, 20, 20, 2);
        const TilePixels s2 = WithLine(s1, 20, 20, 30, 25, 2);
        JournaledHistory history;
        history.Reset(t0, kSetA, false);
        history.BeginJournal("Kivrel");
        history.Record(t1);
        std::vector<uint8_t> file;
        auto flush = [&] {
            file.insert(file.end(), history.Pending().begin(), history.Pending().end());
            history.ClearPending();
            return ReplayJournal(file.data(), file.size());
        };
        auto expect = [&](const JournalReplay& replay, const TilePixels& tile, size_t steps,
                          bool strokeEnded, const char* where) {
            EXPECT_EQ(replay.status, JournalStatus::Complete) << where;
            EXPECT_EQ(replay.history.Tile(), tile) << where;
            EXPECT_EQ(replay.history.UndoCount(), steps) << where;
            EXPECT_EQ(replay.strokeEnded, strokeEnded) << where;
        };

        ASSERT_TRUE(history.RecordStroke(s1));
        EXPECT_FALSE(history.RecordStroke(s1)) << "nothing new";
        ASSERT_TRUE(history.RecordStroke(s2));
        JournalReplay replay = flush();
        expect(replay, s2, 2, true, "killed while drawing");
        ASSERT_TRUE(replay.history.Undo());
        EXPECT_EQ(replay.history.Tile(), t1) << "the stroke is a step of its own";

        // The file carried on after the crash: the stroke's step comes first, then what follows.
        replay = ReplayJournal(file.data(), file.size());
        std::vector<uint8_t> carried = file;
        JournaledHistory resumed;
        resumed.ContinueFrom(std::move(replay.history), replay.carryOn);
        resumed.Record(WithPixel(s2, 0, 0, (s2[0] + 1) % 16));
        carried.insert(carried.end(), resumed.Pending().begin(), resumed.Pending().end());
        expect(ReplayJournal(carried.data(), carried.size()), WithPixel(s2, 0, 0, (s2[0] + 1) % 16),
            3, false, "carried on");

        // Written anew mid-stroke, the new file holds the stroke so far.
        history.BeginJournal("Kivrel");
        const std::vector<uint8_t> anew = history.Pending();
        history.ClearPending();
        expect(ReplayJournal(anew.data(), anew.size()), s2, 2, true, "written anew");

        ASSERT_TRUE(history.Record(s2));
        expect(flush(), s2, 2, false, "released");

        // A stroke that ends with the tile as it was is no step, in the journal too.
        ASSERT_TRUE(history.RecordStroke(WithPixel(s2, 1, 1, (s2[41] + 1) % 16)));
        EXPECT_FALSE(history.Record(s2));
        expect(flush(), s2, 2, false, "taken back");
        ASSERT_TRUE(history.RecordStroke(WithPixel(s2, 2, 2, (s2[82] + 1) % 16)));
        ASSERT_TRUE(history.Undo());
        expect(flush(), t1, 1, false, "undone while drawing");
    }

    TEST(JournaledHistory, NothingIsWrittenForWhatChangesNothing)
    {
        JournaledHistory history;
        history.Reset(PatternTile(2), {}, false);
        history.ClearPending();
        EXPECT_FALSE(history.Undo());
        EXPECT_FALSE(history.Redo());
        EXPECT_FALSE(history.Record(history.History().Tile()));
        EXPECT_TRUE(history.Pending().empty());
    }

} // namespace
} // namespace kivrel
