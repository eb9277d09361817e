// The history's costs: recording a step (once per finished change of the tile, so a freehand
// stroke pays it once at release), the memory a step keeps, undo and redo of a whole-face fill,
// and writing and replaying the journal.
#include "history/history_journal.h"
#include "history/tile_history.h"
#include "platform/hostfs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

using namespace kivrel;

constexpr TileRect kFace { 5, 1, 34, 34 };

TilePixels PatternTile(unsigned seed)
{
    std::mt19937 random(seed);
    TilePixels tile;
    for (auto& pixel : tile)
        pixel = uint8_t(random() % 16);
    return tile;
}

void Fill(TilePixels& tile, const TileRect& rect, int colour)
{
    for (int y = rect.top; y < rect.top + rect.height; ++y)
        for (int x = rect.left; x < rect.left + rect.width; ++x)
            tile[size_t(y * kHistoryTileSide + x)] = uint8_t(colour);
}

// One pixel changed per step, wandering over the face, into a history already holding steps;
// over a long run the budget starts dropping the oldest, as in a long session.
void BM_RecordFreehandPlot(benchmark::State& state)
{
    TileHistory history;
    TilePixels tile = PatternTile(1);
    history.Reset(tile, {}, false);
    unsigned n = 0;
    for (auto _ : state) {
        const size_t at = size_t((1 + n % 34) * kHistoryTileSide + 5 + (n / 34) % 34);
        tile[at] = uint8_t((tile[at] + 1) % 16);
        ++n;
        benchmark::DoNotOptimize(history.Record(tile));
    }
}
BENCHMARK(BM_RecordFreehandPlot);

// Bytes the history holds per step, by kind: 10,000 steps of one kind.
void BM_MemoryPerStep(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const char* labels[] = { "single pixel", "diagonal line", "whole-face fill", "whole tile" };
    double perStep = 0;
    for (auto _ : state) {
        TileHistory history;
        TilePixels tile = PatternTile(2);
        history.Reset(tile, {}, false);
        for (int i = 0; i < 10'000; ++i) {
            if (kind == 0)
                tile[size_t(i % 1600)] = uint8_t((tile[size_t(i % 1600)] + 1) % 16);
            else if (kind == 1)
                for (int k = 0; k < 40; ++k)
                    tile[size_t(k * 41)] = uint8_t((tile[size_t(k * 41)] + 1) % 16);
            else if (kind == 2)
                Fill(tile, kFace, i % 15 + (i % 15 >= tile[45] ? 1 : 0));
            else
                for (auto& pixel : tile)
                    pixel = uint8_t((pixel + 1) % 16);
            history.Record(tile);
        }
        perStep = double(history.MemoryUsed()) / double(history.UndoCount());
    }
    state.counters["bytes_per_step"] = perStep;
    state.SetLabel(labels[kind]);
}
BENCHMARK(BM_MemoryPerStep)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_UndoRedoWholeFaceFill(benchmark::State& state)
{
    TileHistory history;
    TilePixels tile = PatternTile(3);
    history.Reset(tile, {}, false);
    Fill(tile, kFace, 4);
    history.Record(tile);
    for (auto _ : state) {
        history.Undo();
        history.Redo();
        benchmark::DoNotOptimize(history.Tile().data());
    }
    state.SetLabel("one undo and one redo");
}
BENCHMARK(BM_UndoRedoWholeFaceFill);

// One step record framed and checksummed, ready to append: a freehand plot or a face fill.
void BM_EncodeStepRecord(benchmark::State& state)
{
    const TilePixels before = PatternTile(4);
    TilePixels after = before;
    if (state.range(0) == 0)
        after[410] = uint8_t((after[410] + 1) % 16);
    else
        Fill(after, kFace, 16);
    std::vector<uint8_t> out;
    out.reserve(1024);
    for (auto _ : state) {
        out.clear();
        AppendStepRecord(out, before, after);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
    state.SetLabel(state.range(0) == 0 ? "one pixel" : "whole-face fill");
}
BENCHMARK(BM_EncodeStepRecord)->Arg(0)->Arg(1);

// One freehand step appended to a journal file: alone (0), with its flush to the disk done in
// place (1), and as the editor does it, the flush handed to the journal's own thread (2), which
// is all the editor waits for.
void BM_JournalAppend(benchmark::State& state)
{
    char pattern[] = "/tmp/kivrel-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    JournalFile journal;
    if (journal.Create(pattern).Failed()) {
        state.SkipWithError("no journal");
        return;
    }
    std::vector<uint8_t> record;
    TilePixels before = PatternTile(7);
    TilePixels after = before;
    after[410] = uint8_t((after[410] + 1) % 16);
    AppendStepRecord(record, before, after);
    const int64_t flush = state.range(0);
    for (auto _ : state) {
        if (journal.Append(record).Failed() || (flush == 1 && journal.Sync().Failed())) {
            state.SkipWithError("write failed");
            break;
        }
        if (flush == 2)
            journal.SyncSoon();
    }
    // The folder goes whole just after: whether the journal went first is no matter.
    static_cast<void>(journal.Remove());
    std::filesystem::remove_all(pattern);
    state.SetLabel(flush == 0 ? "append"
            : flush == 1      ? "append and fdatasync"
                              : "append, flush by thread");
}
BENCHMARK(BM_JournalAppend)->Arg(0)->Arg(1)->Arg(2);

// Recovery after a crash: a journal of 10,000 mixed steps read back into a history.
void BM_ReplayJournal(benchmark::State& state)
{
    std::vector<uint8_t> journal;
    AppendJournalHeader(journal, "Kivrel bench");
    TilePixels tile = PatternTile(5);
    AppendSnapshotRecord(journal, tile, { "SET1.TIL", "C:\\SET1.TIL", 1 }, false);
    std::mt19937 random(6);
    for (int i = 0; i < 10'000; ++i) {
        const TilePixels before = tile;
        if (i % 10 == 0)
            Fill(tile, kFace, int(random() % 16));
        else
            tile[random() % 1600] = uint8_t(random() % 16);
        AppendStepRecord(journal, before, tile);
    }
    for (auto _ : state) {
        JournalReplay replay = ReplayJournal(journal.data(), journal.size());
        benchmark::DoNotOptimize(replay.records);
    }
    state.counters["journal_bytes"] = double(journal.size());
}
BENCHMARK(BM_ReplayJournal)->Unit(benchmark::kMillisecond);

} // namespace
