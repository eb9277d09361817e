// Cost of showing the visual page: converting colour indices to pixels, and the whole present
// (conversion, texture update, scaling to the window, showing) for a full page and for the small
// rectangles typical of a pointer move or a canvas cell. Runs on SDL's offscreen video driver
// when there is no display.
#include "platform/graphics.h"
#include "platform/present_geometry.h"
#include "platform/present_pixels.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace kivrel;

std::vector<uint8_t> TestPage()
{
    std::vector<uint8_t> page(kPageBytes);
    for (int i = 0; i < kPageBytes; ++i)
        page[i] = static_cast<uint8_t>((i * 7 + i / kScreenWidth) & 15);
    return page;
}

PresentPalette TestPalette()
{
    PresentPalette palette {};
    for (int i = 0; i < 16; ++i)
        palette[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x111111);
    return palette;
}

const DirtyRect kFullPage { 0, 0, kScreenWidth - 1, kScreenHeight - 1 };
const DirtyRect kPointerMove { 290, 125, 306, 141 }; // old and new place of a 16 x 16 pointer
const DirtyRect kCell { 52, 22, 55, 25 }; // one 4 x 4 cell of the magnified canvas

const DirtyRect& RectOf(int which)
{
    return which == 0 ? kFullPage : which == 1 ? kPointerMove : kCell;
}

void BM_Convert(benchmark::State& state)
{
    const auto page = TestPage();
    const auto palette = TestPalette();
    const int sx = static_cast<int>(state.range(1));
    const int sy = static_cast<int>(state.range(2));
    std::vector<uint32_t> target(static_cast<size_t>(kPageBytes) * sx * sy);
    const DirtyRect& rect = RectOf(static_cast<int>(state.range(0)));
    const int pitch = kScreenWidth * sx * 4;
    for (auto _ : state) {
        ConvertPageRect(page.data(), rect, palette, sx, sy,
            target.data() + rect.y1 * sy * kScreenWidth * sx + rect.x1 * sx, pitch);
        benchmark::DoNotOptimize(target.data());
    }
}
// Arguments: rectangle (0 full page, 1 pointer move, 2 canvas cell), pre-scale x, y.
BENCHMARK(BM_Convert)
    ->Args({ 0, 1, 1 })
    ->Args({ 0, 1, 2 })
    ->Args({ 0, 2, 3 })
    ->Args({ 1, 1, 2 })
    ->Args({ 2, 1, 2 });

// A window with the software renderer, as the editor opens it.
struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    PresentLayout layout;

    Window(int w, int h)
    {
        if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr)
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Init(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("Kivrel bench", 0, 0, w, h, 0);
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        if (renderer == nullptr)
            return;
        int ow = 0;
        int oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        layout = ComputePresentLayout(w, h, ow, oh, false);
        const Uint32 format = SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888
            ? SDL_PIXELFORMAT_RGB888
            : SDL_PIXELFORMAT_ARGB8888;
        texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING,
            kScreenWidth * layout.preScaleX, kScreenHeight * layout.preScaleY);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    ~Window()
    {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

void BM_Present(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(1));
    Window w(640 * scale, 480 * scale);
    if (w.texture == nullptr) {
        state.SkipWithError("no SDL window");
        return;
    }
    const auto page = TestPage();
    const auto palette = TestPalette();
    const DirtyRect& rect = RectOf(static_cast<int>(state.range(0)));
    const SDL_Rect dest { w.layout.dest.x, w.layout.dest.y, w.layout.dest.w, w.layout.dest.h };
    const int sx = w.layout.preScaleX;
    const int sy = w.layout.preScaleY;
    for (auto _ : state) {
        const SDL_Rect area { rect.x1 * sx, rect.y1 * sy, (rect.x2 - rect.x1 + 1) * sx,
            (rect.y2 - rect.y1 + 1) * sy };
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(w.texture, &area, &pixels, &pitch) == 0) {
            ConvertPageRect(
                page.data(), rect, palette, sx, sy, static_cast<uint32_t*>(pixels), pitch);
            SDL_UnlockTexture(w.texture);
        }
        SDL_RenderClear(w.renderer);
        SDL_RenderCopy(w.renderer, w.texture, nullptr, &dest);
        SDL_RenderPresent(w.renderer);
    }
}
// Arguments: rectangle (0 full page, 1 pointer move, 2 canvas cell), window scale (640 x 480
// units).
BENCHMARK(BM_Present)
    ->Args({ 0, 1 })
    ->Args({ 1, 1 })
    ->Args({ 2, 1 })
    ->Args({ 0, 2 })
    ->Args({ 1, 2 })
    ->Unit(benchmark::kMicrosecond);

} // namespace
