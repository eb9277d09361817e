// A history kept with its journal records: whatever happens to it, the records written so far
// replay to the same history, and a journal written anew does too.
#include "history/journaled_history.h"

#include "tile_fixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace kivrel {
namespace {

    using namespace testing;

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
        history.BeginJournal();
        std::vector<uint8_t> file;
        for (int i = 0; i < 400; ++i) {
            const int kind = below(100);
            if (kind < 5)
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
                ASSERT_EQ(WholeOf(replay.history), WholeOf(history.History())) << i;
            }
        }

        // Written anew, the journal is shorter and replays the same.
        history.BeginJournal();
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

        history.BeginJournal();
        const JournalReplay replay
            = ReplayJournal(history.Pending().data(), history.Pending().size(), 3000);
        EXPECT_EQ(WholeOf(replay.history), WholeOf(history.History()));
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
