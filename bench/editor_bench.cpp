// The editor's per-pass drawing costs: one freehand plot (called on every pass of the main loop
// while the button is held) and a full canvas repaint (once per command).
#include "editor/canvas.h"
#include "editor/cursor.h"
#include "editor/editor_state.h"
#include "platform/graphics.h"
#include "shell/main_screen.h"
#include "tileset/palette.h"
#include "ui/pointer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kivrel;

// The main screen with a blank tile and the pointer drawn over the canvas, mouse present.
void SetUpEditorScreen()
{
    ResetGraphicsState();
    ResetEditorState();
    ResetCursorState();
    ResetPointerState();
    int driver = EGA;
    int mode = EGAHi;
    InitGraph(driver, mode, "");
    SetupPalette();
    DrawMainScreen();
    pointer.mousePresent = true;
    pointer.pointerX = 103;
    pointer.pointerY = 73;
    AllocatePointerSave();
    PointerShow(pointer.pointerX, pointer.pointerY, 3);
    NewTile();
}

void BM_FreehandPlot(benchmark::State& state)
{
    SetUpEditorScreen();
    editor.mirrorLeftRight = state.range(0) != 0;
    editor.mirrorTopBottom = state.range(0) != 0;
    editor.currentColour = 4;
    for (auto _ : state)
        FreehandPlot();
    state.SetLabel(state.range(0) != 0 ? "both mirrors" : "no mirrors");
}
BENCHMARK(BM_FreehandPlot)->Arg(0)->Arg(1);

void BM_RenderCanvas(benchmark::State& state)
{
    SetUpEditorScreen();
    PointerHide(pointer.pointerX, pointer.pointerY);
    for (auto _ : state)
        RenderCanvas();
}
BENCHMARK(BM_RenderCanvas);

} // namespace
