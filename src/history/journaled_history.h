// The edited tile's history with its journal records made alongside: every change that reaches
// the history also becomes a record, so the journal on the disk and the history in memory never
// tell different stories. The records wait in Pending() until the caller appends them to the
// journal file and clears them.
#pragma once

#include "history/history_journal.h"
#include "history/tile_history.h"

#include <cstdint>
#include <vector>

namespace kivrel {

class JournaledHistory {
public:
    explicit JournaledHistory(size_t memoryLimit = kDefaultHistoryBytes);

    // Pending becomes a whole new journal: the header and every position of the history. For a
    // journal file just made, or one written anew because it has grown long.
    void BeginJournal();
    // Carries on with a history replayed from a journal file, which already holds its records.
    void ContinueFrom(TileHistory history);

    // As TileHistory's own, each adding its record to Pending when it changes anything.
    void Reset(const TilePixels& tile, const TileContext& context, bool unsaved);
    bool Record(const TilePixels& after);
    void RecordLoad(const TilePixels& tile, const TileContext& context, bool unsaved);
    void MarkSaved();
    void MarkSaved(const TileContext& context);
    void Relocate(const TileContext& context, bool saveKept);
    bool Undo();
    bool Redo();

    const TileHistory& History() const { return history_; }
    const std::vector<uint8_t>& Pending() const { return pending_; }
    void ClearPending() { pending_.clear(); }

    // A journal file of this length holds far more than the history it replays to (steps long
    // dropped, undone branches): time to write it anew.
    bool JournalOutgrown(uint64_t fileLength) const;

private:
    TileHistory history_;
    std::vector<uint8_t> pending_;
};

} // namespace kivrel
