// Feeds arbitrary bytes to the journal replay and checks what it answers against the bytes: the
// good prefix alone replays to the same history, the history it rebuilt walks to either end and
// back, and a record appended after the good prefix is read back.
#include "history/history_journal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace kivrel;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool SameView(const TileHistory& a, const TileHistory& b)
{
    return a.Tile() == b.Tile() && a.Context() == b.Context() && a.Unsaved() == b.Unsaved()
        && a.UndoCount() == b.UndoCount() && a.RedoCount() == b.RedoCount();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    JournalReplay replay = ReplayJournal(data, size);
    Check(replay.goodBytes <= size);
    Check(std::all_of(replay.history.Tile().begin(), replay.history.Tile().end(),
        [](uint8_t p) { return p < 16; }));
    switch (replay.status) {
    case JournalStatus::Empty:
        Check(size == 0);
        return 0;
    case JournalStatus::Damaged:
        Check(size > 0 && replay.goodBytes == 0 && replay.records == 0 && !replay.hasTile);
        Check(replay.version == 0 && replay.writer.empty());
        return 0;
    case JournalStatus::OtherVersion:
        Check(replay.version > kJournalVersion && replay.goodBytes == 0 && !replay.hasTile);
        return 0;
    case JournalStatus::Complete:
        Check(replay.goodBytes == size);
        break;
    case JournalStatus::TornTail:
    case JournalStatus::DamagedInside:
        Check(replay.goodBytes >= kJournalHeaderBytes && replay.goodBytes < size);
        break;
    }
    Check(replay.version >= 1 && replay.version <= kJournalVersion);
    Check(std::all_of(
        replay.writer.begin(), replay.writer.end(), [](char c) { return c >= ' ' && c <= '~'; }));
    Check(replay.strokeEnded == !replay.carryOn.empty());
    Check(replay.hasTile || replay.records == 0);

    const JournalReplay prefix = ReplayJournal(data, replay.goodBytes);
    Check(prefix.status == JournalStatus::Complete && prefix.records == replay.records);
    Check(SameView(prefix.history, replay.history) && prefix.carryOn == replay.carryOn);

    // What carries the file on makes it say what the history holds, stroke and all.
    std::vector<uint8_t> extended(data, data + replay.goodBytes);
    extended.insert(extended.end(), replay.carryOn.begin(), replay.carryOn.end());
    const JournalReplay carried = ReplayJournal(extended.data(), extended.size());
    Check(carried.status == JournalStatus::Complete && !carried.strokeEnded);
    Check(SameView(carried.history, replay.history));

    // Walking the whole history and back ends where it started.
    TileHistory& history = replay.history;
    const TilePixels now = history.Tile();
    const size_t undo = history.UndoCount();
    while (history.Undo()) { }
    Check(history.UndoCount() == 0 && history.RedoCount() == undo + prefix.history.RedoCount());
    while (history.Redo()) { }
    for (size_t i = prefix.history.RedoCount(); i > 0; --i)
        Check(history.Undo());
    Check(history.Tile() == now && history.UndoCount() == undo);

    // The file cut at the good prefix goes on taking records.
    const TileContext context { "A.TIL", "C:\\A.TIL", 1 };
    AppendSnapshotRecord(extended, now, context, true);
    const JournalReplay more = ReplayJournal(extended.data(), extended.size());
    Check(more.status == JournalStatus::Complete
        && more.records == replay.records + 1 + (replay.strokeEnded ? 1 : 0));
    Check(
        more.history.Tile() == now && more.history.Context() == context && more.history.Unsaved());
    return 0;
}
