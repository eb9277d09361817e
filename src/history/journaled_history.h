// The edited tile's history with its journal records made alongside: every change that reaches
// the history also becomes a record, so the journal on the disk and the history in memory never
// tell different stories. The records wait in Pending() until the caller appends them to the
// journal file and clears them.
//
// A freehand stroke being drawn is journaled as it goes, before it is a step: RecordStroke adds
// what it changed since its last record, and the stroke's own step (Record, at its release)
// replaces them all.
#pragma once

#include "history/history_journal.h"
#include "history/tile_history.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivrel {

class JournaledHistory {
public:
    explicit JournaledHistory(size_t memoryLimit = kDefaultHistoryBytes);

    // Pending becomes a whole new journal: the header naming `writer`, every position of the
    // history and the stroke being drawn. For a journal file just made, or one written anew.
    void BeginJournal(const std::string& writer);
    // Carries on with a history replayed from a journal file, which already holds its records;
    // `carryOn` (the replay's) is pending, to be appended first.
    void ContinueFrom(TileHistory replayed, const std::vector<uint8_t>& carryOn = {});

    // As TileHistory's own, each adding its record to Pending when it changes anything.
    void Reset(const TilePixels& tile, const TileContext& context, bool unsaved);
    // Record, Undo and Redo also end the stroke being drawn: it becomes the step Record makes,
    // or, when no step is made, no step at all.
    bool Record(const TilePixels& after);
    // The freehand stroke being drawn has made the tile `soFar`. False when nothing changed
    // since its last record.
    bool RecordStroke(const TilePixels& soFar);
    bool StrokeOpen() const { return stroke.has_value(); }
    void RecordLoad(const TilePixels& tile, const TileContext& context, bool unsaved);
    void MarkSaved();
    void MarkSaved(const TileContext& context);
    void Relocate(const TileContext& context, bool saveKept);
    bool Undo();
    bool Redo();

    const TileHistory& History() const { return history; }
    const std::vector<uint8_t>& Pending() const { return pending; }
    void ClearPending() { pending.clear(); }

    // A journal file of this length holds far more than the history it replays to (steps long
    // dropped, undone branches): time to write it anew.
    bool JournalOutgrown(uint64_t fileLength) const;

private:
    // Ends the open stroke with its pixels taken back: it became no step.
    void DropStroke();

    TileHistory history;
    std::vector<uint8_t> pending;
    // The tile as the open stroke's last record left it; nothing while no stroke is open.
    std::optional<TilePixels> stroke;
};

} // namespace kivrel
