// The editor's drawing costs: one freehand plot (called on every pass of the main loop while the
// button is held), a full canvas repaint (once per command), the commands that change the whole
// face, and one step of a rubber-band drag.
#include "editor/canvas.h"
#include "editor/cursor.h"
#include "editor/editor_state.h"
#include "editor/fill.h"
#include "editor/new_tile.h"
#include "editor/transforms.h"
#include "editor/xor_draw.h"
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

// Z on the blank face: the whole face in one colour, then back, so that every round fills 1156
// pixels (with its undo copy and canvas repaint).
void BM_FillWholeFace(benchmark::State& state)
{
    SetUpEditorScreen();
    editor.cursorX = 20;
    editor.cursorY = 20;
    int round = 0;
    for (auto _ : state) {
        editor.currentColour = (round++ % 2 == 0) ? 4 : 7;
        FloodFillFace(true);
    }
}
BENCHMARK(BM_FillWholeFace);

void BM_RotateFace(benchmark::State& state)
{
    SetUpEditorScreen();
    for (auto _ : state)
        FlipRotate(FaceTransform::RotateClockwise);
}
BENCHMARK(BM_RotateFace);

void BM_ShiftFace(benchmark::State& state)
{
    SetUpEditorScreen();
    for (auto _ : state)
        ShiftFace(ShiftDirection::Right);
}
BENCHMARK(BM_ShiftFace);

// One move of the pointer during a line drag: the old band off, the new one on, corner to
// corner of the canvas.
void BM_LineDragStep(benchmark::State& state)
{
    SetUpEditorScreen();
    PointerHide(pointer.pointerX, pointer.pointerY);
    int end = 218;
    for (auto _ : state) {
        XorLine(53, 23, 248, end, 15);
        end = end == 218 ? 213 : 218;
        XorLine(53, 23, 248, end, 15);
    }
}
BENCHMARK(BM_LineDragStep);

// The replacement's pixel work over the whole tile, every pixel matching.
void BM_ReplaceColourWholeTile(benchmark::State& state)
{
    SetUpEditorScreen();
    SetFillStyle(SolidFill, 3);
    Bar(2, 21, 41, 60);
    int round = 0;
    for (auto _ : state) {
        const bool even = round++ % 2 == 0;
        ReplaceColourInTile({ 0, 0 }, { 39, 39 }, even ? 3 : 5, even ? 5 : 3);
    }
}
BENCHMARK(BM_ReplaceColourWholeTile);

} // namespace
