#include "history/journaled_history.h"

#include <utility>

namespace kivrel {

JournaledHistory::JournaledHistory(size_t memoryLimit)
    : history_(memoryLimit)
{
}

void JournaledHistory::BeginJournal(const std::string& writer)
{
    pending_.clear();
    AppendJournalHeader(pending_, writer);
    AppendHistoryRecords(pending_, history_);
    // The stroke's earlier records stay in the old file: the new one takes it whole.
    if (stroke_)
        AppendStrokeRecord(pending_, history_.Tile(), *stroke_);
}

void JournaledHistory::ContinueFrom(TileHistory history, const std::vector<uint8_t>& carryOn)
{
    history_ = std::move(history);
    pending_ = carryOn;
    stroke_.reset();
}

void JournaledHistory::Reset(const TilePixels& tile, const TileContext& context, bool unsaved)
{
    stroke_.reset();
    history_.Reset(tile, context, unsaved);
    AppendSnapshotRecord(pending_, tile, context, unsaved);
}

bool JournaledHistory::Record(const TilePixels& after)
{
    const TilePixels before = history_.Tile();
    if (!history_.Record(after)) {
        DropStroke();
        return false;
    }
    stroke_.reset();
    AppendStepRecord(pending_, before, history_.Tile());
    return true;
}

bool JournaledHistory::RecordStroke(const TilePixels& soFar)
{
    if (!AppendStrokeRecord(pending_, stroke_.value_or(history_.Tile()), soFar))
        return false;
    stroke_ = soFar;
    for (uint8_t& pixel : *stroke_)
        pixel &= 0x0F;
    return true;
}

void JournaledHistory::RecordLoad(const TilePixels& tile, const TileContext& context, bool unsaved)
{
    stroke_.reset();
    history_.RecordLoad(tile, context, unsaved);
    AppendLoadRecord(pending_, tile, context, unsaved);
}

void JournaledHistory::MarkSaved() { MarkSaved(history_.Context()); }

void JournaledHistory::MarkSaved(const TileContext& context)
{
    stroke_.reset();
    history_.MarkSaved(context);
    AppendSavedRecord(pending_, context);
}

void JournaledHistory::Relocate(const TileContext& context, bool saveKept)
{
    stroke_.reset();
    history_.Relocate(context, saveKept);
    AppendRelocateRecord(pending_, context, saveKept);
}

bool JournaledHistory::Undo()
{
    if (!history_.Undo()) {
        DropStroke();
        return false;
    }
    stroke_.reset();
    AppendUndoRecord(pending_);
    return true;
}

bool JournaledHistory::Redo()
{
    if (!history_.Redo()) {
        DropStroke();
        return false;
    }
    stroke_.reset();
    AppendRedoRecord(pending_);
    return true;
}

void JournaledHistory::DropStroke()
{
    // No record of another kind follows to end the stroke, so one more takes its pixels back.
    if (stroke_)
        AppendStrokeRecord(pending_, *stroke_, history_.Tile());
    stroke_.reset();
}

bool JournaledHistory::JournalOutgrown(uint64_t fileLength) const
{
    // A record takes about the bytes its step keeps in memory; four times that and a megabyte
    // more leaves rewrites rare.
    return fileLength > 4 * uint64_t(history_.MemoryUsed()) + (uint64_t(1) << 20);
}

} // namespace kivrel
