// Tile sets on the machine's own disk: reading a full 42-tile set into the grid (open, read,
// draw every cell and the author line), one save into a set (copy to a temporary file, patch,
// flush to the disk, rename over the set), and kivrel-til's export of a full set as a sheet
// and import of that sheet into a set (each a whole command: read, convert, write and flush).
#include "editor/editor_state.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "shell/main_screen.h"
#include "shell/tileset_commands.h"
#include "tileset/palette.h"
#include "tileset/set_update.h"
#include "tiltool/sheet_export.h"
#include "tiltool/sheet_import.h"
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
        dir = pattern;
        path = dir + "/SET.TIL";
        std::string bytes;
        for (int p = 1; p <= kMaxTiles; ++p)
            bytes += std::string(kTileRecordBytes, char(1 + p % 15));
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    SetOnDisk(const SetOnDisk&) = delete;
    SetOnDisk& operator=(const SetOnDisk&) = delete;
    ~SetOnDisk()
    {
        for (const char* name : { "sheet.png", "COPY.TIL" })
            std::remove(Beside(name).c_str());
        std::remove(path.c_str());
        rmdir(dir.c_str());
    }
    const std::string& Path() const { return path; }
    std::string Beside(const std::string& name) const { return dir + "/" + name; }

private:
    std::string dir;
    std::string path;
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
    if (HoldSetFile(set.Path(), file).Failed())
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
                .Failed())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveOneTile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportFullSetAsSheet(benchmark::State& state)
{
    const SetOnDisk set;
    const ExportOptions options;
    for (auto _ : state) {
        if (ExportSet(set.Path(), set.Beside("sheet.png"), options).status != 0)
            state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_ExportFullSetAsSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportFullSheet(benchmark::State& state)
{
    const SetOnDisk set;
    if (ExportSet(set.Path(), set.Beside("sheet.png"), ExportOptions {}).status != 0)
        state.SkipWithError("export failed");
    const ImportOptions options;
    for (auto _ : state) {
        if (ImportSheet(set.Beside("sheet.png"), set.Beside("COPY.TIL"), options).status != 0)
            state.SkipWithError("import failed");
    }
}
BENCHMARK(BM_ImportFullSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
