#include "history/journaled_history.h"

#include <utility>

namespace kivrel {

JournaledHistory::JournaledHistory(size_t memoryLimit)
    : history_(memoryLimit)
{
}

void JournaledHistory::BeginJournal()
{
    pending_.clear();
    AppendJournalHeader(pending_);
    AppendHistoryRecords(pending_, history_);
}

void JournaledHistory::ContinueFrom(TileHistory history)
{
    history_ = std::move(history);
    pending_.clear();
}

void JournaledHistory::Reset(const TilePixels& tile, const TileContext& context, bool unsaved)
{
    history_.Reset(tile, context, unsaved);
    AppendSnapshotRecord(pending_, tile, context, unsaved);
}

bool JournaledHistory::Record(const TilePixels& after)
{
    const TilePixels before = history_.Tile();
    if (!history_.Record(after))
        return false;
    AppendStepRecord(pending_, before, history_.Tile());
    return true;
}

void JournaledHistory::RecordLoad(const TilePixels& tile, const TileContext& context, bool unsaved)
{
    history_.RecordLoad(tile, context, unsaved);
    AppendLoadRecord(pending_, tile, context, unsaved);
}

void JournaledHistory::MarkSaved() { MarkSaved(history_.Context()); }

void JournaledHistory::MarkSaved(const TileContext& context)
{
    history_.MarkSaved(context);
    AppendSavedRecord(pending_, context);
}

void JournaledHistory::Relocate(const TileContext& context, bool saveKept)
{
    history_.Relocate(context, saveKept);
    AppendRelocateRecord(pending_, context, saveKept);
}

bool JournaledHistory::Undo()
{
    if (!history_.Undo())
        return false;
    AppendUndoRecord(pending_);
    return true;
}

bool JournaledHistory::Redo()
{
    if (!history_.Redo())
        return false;
    AppendRedoRecord(pending_);
    return true;
}

bool JournaledHistory::JournalOutgrown(uint64_t fileLength) const
{
    // A record takes about the bytes its step keeps in memory; four times that and a megabyte
    // more leaves rewrites rare.
    return fileLength > 4 * uint64_t(history_.MemoryUsed()) + (uint64_t(1) << 20);
}

} // namespace kivrel
