#include "history/journaled_history.h"

#include <utility>

namespace kivrel {

JournaledHistory::JournaledHistory(size_t memoryLimit)
    : history(memoryLimit)
{
}

void JournaledHistory::BeginJournal(const std::string& writer)
{
    pending.clear();
    AppendJournalHeader(pending, writer);
    AppendHistoryRecords(pending, history);
    // The stroke's earlier records stay in the old file: the new one takes it whole.
    if (stroke)
        AppendStrokeRecord(pending, history.Tile(), *stroke);
}

void JournaledHistory::ContinueFrom(TileHistory replayed, const std::vector<uint8_t>& carryOn)
{
    history = std::move(replayed);
    pending = carryOn;
    stroke.reset();
}

void JournaledHistory::Reset(const TilePixels& tile, const TileContext& context, bool unsaved)
{
    stroke.reset();
    history.Reset(tile, context, unsaved);
    AppendSnapshotRecord(pending, tile, context, unsaved);
}

bool JournaledHistory::Record(const TilePixels& after)
{
    const TilePixels before = history.Tile();
    if (!history.Record(after)) {
        DropStroke();
        return false;
    }
    stroke.reset();
    AppendStepRecord(pending, before, history.Tile());
    return true;
}

bool JournaledHistory::RecordStroke(const TilePixels& soFar)
{
    if (!AppendStrokeRecord(pending, stroke.value_or(history.Tile()), soFar))
        return false;
    stroke = soFar;
    for (uint8_t& pixel : *stroke)
        pixel &= 0x0F;
    return true;
}

void JournaledHistory::RecordLoad(const TilePixels& tile, const TileContext& context, bool unsaved)
{
    stroke.reset();
    history.RecordLoad(tile, context, unsaved);
    AppendLoadRecord(pending, tile, context, unsaved);
}

void JournaledHistory::MarkSaved() { MarkSaved(history.Context()); }

void JournaledHistory::MarkSaved(const TileContext& context)
{
    stroke.reset();
    history.MarkSaved(context);
    AppendSavedRecord(pending, context);
}

void JournaledHistory::Relocate(const TileContext& context, bool saveKept)
{
    stroke.reset();
    history.Relocate(context, saveKept);
    AppendRelocateRecord(pending, context, saveKept);
}

bool JournaledHistory::Undo()
{
    if (!history.Undo()) {
        DropStroke();
        return false;
    }
    stroke.reset();
    AppendUndoRecord(pending);
    return true;
}

bool JournaledHistory::Redo()
{
    if (!history.Redo()) {
        DropStroke();
        return false;
    }
    stroke.reset();
    AppendRedoRecord(pending);
    return true;
}

void JournaledHistory::DropStroke()
{
    // No record of another kind follows to end the stroke, so one more takes its pixels back.
    if (stroke)
        AppendStrokeRecord(pending, *stroke, history.Tile());
    stroke.reset();
}

bool JournaledHistory::JournalOutgrown(uint64_t fileLength) const
{
    // A record takes about the bytes its step keeps in memory; four times that and a megabyte
    // more leaves rewrites rare.
    return fileLength > 4 * uint64_t(history.MemoryUsed()) + (uint64_t(1) << 20);
}

} // namespace kivrel
