// The toolkit's pop-up list: opening and closing it (save the screen under it, draw it, take one
// key, put the screen back), as a press on File and Esc cost.
#include "platform/devices.h"
#include "platform/graphics.h"
#include "shell/main_screen.h"
#include "tileset/palette.h"
#include "ui/panels.h"
#include "ui/pointer.h"
#include "ui/popup_menu.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace kivrel;

const std::vector<std::string> kFileItems = { "New (X)", "Save Tile (S)", "Read Tile Set (R)",
    "Load Tile (Alt-L)", "Import .PCX Picture (P)", "Add Name To File (N)",
    "Swap Two Tiles (Alt-S)", "Delete Tile Set (Alt-D)", "Abort" };

void BM_PopupMenuOpenAndClose(benchmark::State& state)
{
    ResetDeviceState();
    ResetGraphicsState();
    ResetPointerState();
    ResetSaveSlots();
    int driver = EGA;
    int mode = EGAHi;
    InitGraph(driver, mode, "");
    SetupPalette();
    DrawMainScreen();
    pointer.pointerForced = true;
    pointer.pointerX = 130;
    pointer.pointerY = 5;
    AllocatePointerSave();
    PointerShow(pointer.pointerX, pointer.pointerY, PointingHandPointer);
    for (auto _ : state) {
        KeyboardPushPlain(27);
        benchmark::DoNotOptimize(PopupMenu(9, 108, 12, "Select:", kFileItems));
    }
}
BENCHMARK(BM_PopupMenuOpenAndClose);

} // namespace
