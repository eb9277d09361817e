// Runs arbitrary bytes as a session of the tile history (changes, loads, saves, undos and redos,
// strokes journaled as they go, under a budget small enough that the oldest steps are dropped)
// and checks that its journal records, replayed, always give the same history, and that the
// history walked to either end and back ends where it was.
#include "history/journaled_history.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace kivrel;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

struct View {
    std::vector<TilePixels> tiles;
    std::vector<TileContext> contexts;
    std::vector<bool> flags;
    size_t undo = 0, redo = 0;
    bool unsaved = false;
    bool operator==(const View&) const = default;
};

View ViewOf(const TileHistory& history)
{
    View view;
    history.ForEachPosition([&](const HistoryPosition& at) {
        view.tiles.push_back(at.tile);
        view.contexts.push_back(at.context);
        view.flags.push_back(at.saved);
        view.flags.push_back(at.loaded);
    });
    view.undo = history.UndoCount();
    view.redo = history.RedoCount();
    view.unsaved = history.Unsaved();
    return view;
}

constexpr size_t kBudget = 8 * 1024;

// One operation: an opcode byte and up to four argument bytes. A stroke goes on in `stroke`.
void Apply(JournaledHistory& history, const uint8_t* op, const TileContext (&contexts)[3],
    TilePixels& stroke)
{
    TilePixels tile = history.History().Tile();
    const int x = op[1] % kHistoryTileSide, y = op[2] % kHistoryTileSide;
    switch (op[0] % 9) {
    case 0:
        tile[size_t(y * kHistoryTileSide + x)] = op[3] & 0x0F;
        history.Record(tile);
        break;
    case 1: // a rectangle filled
        for (int row = y; row < std::min(kHistoryTileSide, y + op[3] % 41); ++row)
            for (int col = x; col < std::min(kHistoryTileSide, x + op[4] % 41); ++col)
                tile[size_t(row * kHistoryTileSide + col)] = op[3] >> 4;
        history.Record(tile);
        break;
    case 2: // pixels scattered by a step
        for (int k = 0; k < op[3] % 64; ++k)
            tile[(size_t(x) * 41 + size_t(k) * size_t(op[4] | 1)) % tile.size()] ^= 0x05;
        history.Record(tile);
        break;
    case 3:
        for (auto& pixel : tile)
            pixel = uint8_t((pixel + op[1]) & 0x0F);
        history.RecordLoad(tile, contexts[op[2] % 3], op[3] % 2 == 0);
        break;
    case 4:
        history.MarkSaved();
        break;
    case 5:
        history.MarkSaved(contexts[op[1] % 3]);
        break;
    case 6:
        history.Undo();
        break;
    case 7:
        history.Redo();
        break;
    case 8: // a stroke goes on; whatever comes next ends it
        if (!history.StrokeOpen())
            stroke = history.History().Tile();
        stroke[size_t(y * kHistoryTileSide + x)] = op[3] & 0x0F;
        history.RecordStroke(stroke);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TileContext contexts[] = { {}, { "A.TIL", "C:\\A.TIL", 1 },
        { "SECOND.TIL", "C:\\SOME\\LONGER\\FOLDER\\SECOND.TIL", 42 } };
    JournaledHistory history(kBudget);
    history.BeginJournal("Kivrel fuzz");
    std::vector<uint8_t> file = history.Pending();
    history.ClearPending();
    Check(ReplayJournal(file.data(), file.size(), kBudget).status == JournalStatus::Complete);
    history.Reset(TilePixels {}, contexts[0], false);

    TilePixels stroke {};
    // Each operation is an opcode byte and up to four argument bytes.
    for (size_t at = 0; at + 5 <= size; at += 5) {
        Apply(history, data + at, contexts, stroke);
        file.insert(file.end(), history.Pending().begin(), history.Pending().end());
        history.ClearPending();
    }

    // A stroke still open comes back as the newest step, and its release makes it one.
    if (history.StrokeOpen()) {
        const JournalReplay open = ReplayJournal(file.data(), file.size(), kBudget);
        Check(open.strokeEnded && open.history.Tile() == stroke);
        history.Record(stroke);
        file.insert(file.end(), history.Pending().begin(), history.Pending().end());
        history.ClearPending();
    }
    const View now = ViewOf(history.History());
    const JournalReplay replay = ReplayJournal(file.data(), file.size(), kBudget);
    Check(replay.status == JournalStatus::Complete && replay.hasTile);
    Check(ViewOf(replay.history) == now);

    history.BeginJournal("Kivrel fuzz");
    const std::vector<uint8_t> anew = history.Pending();
    Check(ViewOf(ReplayJournal(anew.data(), anew.size(), kBudget).history) == now);

    // Every position undone and redone shows what the walk over the positions showed there.
    auto shows = [&](const TileHistory& h) {
        const size_t position = h.UndoCount();
        return h.Tile() == now.tiles[position] && h.Context() == now.contexts[position]
            && h.Unsaved() == !now.flags[2 * position];
    };
    while (history.Undo())
        Check(shows(history.History()));
    while (history.Redo())
        Check(shows(history.History()));
    for (size_t i = now.redo; i > 0; --i)
        Check(history.Undo());
    Check(ViewOf(history.History()) == now);
    return 0;
}
