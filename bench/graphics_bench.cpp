// Core drawing operations of the graphics surface.
#include "platform/graphics.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace kivrel;

void StartSurface()
{
    ResetGraphicsState();
    int driver = EGA, mode = EGAHi;
    InitGraph(driver, mode, "");
}

// One magnified tile cell: a 4 x 4 bar.
void BM_BarCell(benchmark::State& state)
{
    StartSurface();
    int colour = 0;
    for (auto _ : state) {
        SetFillStyle(SolidFill, colour = (colour + 1) & 15);
        Bar(52, 22, 55, 25);
    }
    TakeVisualDirty();
}
BENCHMARK(BM_BarCell);

// Repainting the whole 40 x 40 canvas: 1600 cells read from the tile and drawn as bars.
void BM_CanvasRepaint(benchmark::State& state)
{
    StartSurface();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            PutPixel(2 + x, 21 + y, (x + y) & 15);
    for (auto _ : state) {
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                SetFillStyle(SolidFill, GetPixel(2 + x, 21 + y));
                Bar(52 + 5 * x, 22 + 5 * y, 55 + 5 * x, 25 + 5 * y);
            }
        benchmark::DoNotOptimize(TakeVisualDirty());
    }
}
BENCHMARK(BM_CanvasRepaint);

// Saving and restoring the pointer's 16 x 16 block.
void BM_GetPutImage16(benchmark::State& state)
{
    StartSurface();
    std::vector<uint8_t> block(ImageSize(0, 0, 15, 15));
    for (auto _ : state) {
        GetImage(300, 120, 315, 135, block.data());
        PutImage(300, 120, block.data(), CopyPut);
    }
    benchmark::DoNotOptimize(block.data());
}
BENCHMARK(BM_GetPutImage16);

void BM_OutTextLine(benchmark::State& state)
{
    StartSurface();
    SetTextJustify(LeftText, BottomText);
    const std::string line = "Image: SET1.TIL(7) and some more text to fill a line";
    for (auto _ : state)
        OutTextXY(8, 100, line);
    benchmark::DoNotOptimize(PagePixels(0));
}
BENCHMARK(BM_OutTextLine);

void BM_OutTextTriplexTitle(benchmark::State& state)
{
    StartSurface();
    SetTextStyle(TriplexFont, HorizDir, 8);
    SetTextJustify(CenterText, CenterText);
    for (auto _ : state)
        OutTextXY(320, 101, "Kivrel");
    benchmark::DoNotOptimize(PagePixels(0));
}
BENCHMARK(BM_OutTextTriplexTitle);

void BM_FloodFillPage(benchmark::State& state)
{
    StartSurface();
    int colour = 0;
    for (auto _ : state) {
        SetFillStyle(SolidFill, colour = (colour + 1) % 15);
        FloodFill(320, 175, 15);
    }
}
BENCHMARK(BM_FloodFillPage);

} // namespace
