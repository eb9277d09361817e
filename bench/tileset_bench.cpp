// Tile sets on the machine's own disk: reading a full 42-tile set into the grid (open, read,
// draw every cell and the author line), and one save into a set (copy to a temporary file,
// patch, flush to the disk, rename over the set).
#include "editor/editor_state.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "shell/main_screen.h"
#include "shell/tileset_commands.h"
#include "tileset/palette.h"
#include "tileset/set_update.h"
#include "ui/pointer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using namespace kivrel;

// A directory beside the build (on the disk the program would use, not a memory file system)
// holding a 42-tile set, removed at the end.
class SetOnDisk {
public:
    SetOnDisk()
    {
        char pattern[] = "kivrel-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            std::abort();
        dir_ = pattern;
        path_ = dir_ + "/SET.TIL";
        std::string bytes;
        for (int p = 1; p <= kMaxTiles; ++p)
            bytes += std::string(kTileRecordBytes, char(1 + p % 15));
        FILE* file = std::fopen(path_.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    SetOnDisk(const SetOnDisk&) = delete;
    SetOnDisk& operator=(const SetOnDisk&) = delete;
    ~SetOnDisk()
    {
        std::remove(path_.c_str());
        rmdir(dir_.c_str());
    }
    const std::string& Path() const { return path_; }

private:
    std::string dir_;
    std::string path_;
};

void BM_ReadFullSetIntoGrid(benchmark::State& state)
{
    const SetOnDisk set;
    ResetGraphicsState();
    ResetEditorState();
    ResetPointerState();
    int driver = EGA;
    int mode = EGAHi;
    InitGraph(driver, mode, "");
    SetupPalette();
    DrawMainScreen();
    SetFileName file;
    if (HoldSetFile(set.Path(), file) != 0)
        state.SkipWithError("set not found");
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTileSet(file));
    CloseGraph();
}
BENCHMARK(BM_ReadFullSetIntoGrid)->Unit(benchmark::kMicrosecond);

void BM_SaveOneTile(benchmark::State& state)
{
    const SetOnDisk set;
    TileRecord record;
    record.fill(0x45);
    const RecordWrite write { 7, record };
    for (auto _ : state) {
        if (WriteSetRecords(set.Path(), std::span(&write, 1), NameField::Keep, MissingSet::Refuse)
            != 0)
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveOneTile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
