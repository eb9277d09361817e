// The editing commands' own work: a pasted piece put down, a pattern fill of the whole face, an
// outline round an area, and a 40 x 40 piece through the clipboard's picture both ways (as PNG
// bytes, decoded and matched to the 16 colours, as a paste from another program takes it).
#include "editor/canvas.h"
#include "editor/editor_state.h"
#include "editor/fill.h"
#include "editor/floating_piece.h"
#include "editor/new_tile.h"
#include "editor/outline.h"
#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "shell/main_screen.h"
#include "tileset/colour_match.h"
#include "tileset/palette.h"
#include "ui/pointer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>

namespace {

using namespace kivrel;

void SetUpEditorScreen()
{
    ResetDeviceState();
    ResetGraphicsState();
    ResetEditorState();
    ResetPointerState();
    int driver = EGA;
    int mode = EGAHi;
    InitGraph(driver, mode, "");
    SetupPalette();
    DrawMainScreen();
    NewTile();
}

Piece RandomPiece(int side, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> colour(0, 15);
    Piece piece { side, side, {} };
    for (int i = 0; i < side * side; ++i)
        piece.pixels.push_back(static_cast<uint8_t>(colour(random)));
    return piece;
}

// A 40 x 40 piece floated at the tile's corner and put down with Enter: its preview, the undo
// copy, the tile and the canvas. Two pieces take turns, so each puts down a changed tile.
void BM_PastePutDown(benchmark::State& state)
{
    SetUpEditorScreen();
    const Piece pieces[2] = { RandomPiece(40, 1), RandomPiece(40, 2) };
    int turn = 0;
    for (auto _ : state) {
        KeyboardPushPlain(kKeyEnter);
        benchmark::DoNotOptimize(FloatPiece(pieces[turn]));
        turn = 1 - turn;
    }
}
BENCHMARK(BM_PastePutDown)->Unit(benchmark::kMicrosecond);

// Z through the checker pattern over the whole face, the two colours taking turns so that
// every fill changes every pixel.
void BM_PatternFillFace(benchmark::State& state)
{
    SetUpEditorScreen();
    editor.pattern = TilePattern::Checker;
    editor.cursorX = 20;
    editor.cursorY = 20;
    editor.currentColour = 4;
    editor.otherColour = 4;
    FloodFillFace(true); // the face in one colour: the whole face is one area
    editor.otherColour = 14;
    for (auto _ : state) {
        FloodFillFace(true);
        std::swap(editor.currentColour, editor.otherColour);
        // The next fill starts from an area of one pixel: make it one colour again.
        const int keep = editor.otherColour;
        editor.pattern = TilePattern::Solid;
        editor.otherColour = editor.currentColour;
        FloodFillFace(true);
        editor.pattern = TilePattern::Checker;
        editor.otherColour = keep;
    }
    state.SetLabel("two fills a round: checker, then solid");
}
BENCHMARK(BM_PatternFillFace)->Unit(benchmark::kMicrosecond);

// The outline round a filled circle in the middle of the face, in colours taking turns.
void BM_Outline(benchmark::State& state)
{
    SetUpEditorScreen();
    SetViewPort(kTileAreaX, kTileAreaY, kTileAreaX + 39, kTileAreaY + 39, true);
    SetColor(4);
    Circle(21, 17, 10);
    SetFillStyle(SolidFill, 4);
    FloodFill(21, 17, 4);
    SetViewPort(0, 0, kScreenWidth - 1, kScreenHeight - 1, true);
    RenderCanvas();
    editor.cursorX = 21;
    editor.cursorY = 17;
    int colours[2] = { 14, 9 };
    int turn = 0;
    for (auto _ : state) {
        editor.currentColour = colours[turn];
        OutlineCommand(state.range(0) != 0 ? OutlineSide::Inside : OutlineSide::Outside);
        turn = 1 - turn;
    }
    state.SetLabel(state.range(0) != 0 ? "inside" : "outside");
}
BENCHMARK(BM_Outline)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A 40 x 40 piece as the window offers it (a PNG in the palette's colours) and as a paste
// takes a picture back (decoded and matched to the 16 colours).
void BM_ClipboardPictureBothWays(benchmark::State& state)
{
    SetUpEditorScreen();
    const Piece piece = RandomPiece(40, 3);
    std::array<Rgb, 16> palette {};
    for (int i = 0; i < 16; ++i)
        palette[size_t(i)] = EgaValueToRgb(GetPaletteValue(i));
    for (auto _ : state) {
        std::vector<uint8_t> png;
        std::string error;
        EncodeIndexedPng(40, 40, piece.pixels.data(), palette.data(), png, error);
        PngRgba decoded;
        DecodePngRgba(png.data(), png.size(), "clipboard", decoded, error);
        const MatchedPicture matched = MatchToEditorColours(decoded);
        benchmark::DoNotOptimize(matched.indices.data());
    }
}
BENCHMARK(BM_ClipboardPictureBothWays)->Unit(benchmark::kMicrosecond);

} // namespace
