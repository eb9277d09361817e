// Cost of showing the visual page: scaling colour indices straight to window pixels, and the
// whole present (finding the changed rows, scaling them into the window's frame buffer, sending
// that part to the screen) for a full page and for the small rectangles typical of a pointer move
// or a canvas cell; and, for comparison, the renderer path used where a window has no frame
// buffer (conversion to a pre-scaled texture, then scaling the whole window). Runs on SDL's
// offscreen video driver when there is no display.
#include "platform/graphics.h"
#include "platform/present/present_geometry.h"
#include "platform/present/present_pixels.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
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

// Arguments of the scaling benchmarks: rectangle (0 full page, 1 pointer move, 2 canvas cell),
// window scale (640 x 480 units, or 640 x 350 with square pixels), square pixels (0 or 1).
PresentLayout LayoutFor(int scale, bool square)
{
    const int w = kScreenWidth * scale;
    const int h = (square ? kScreenHeight : 480) * scale;
    return ComputePresentLayout(w, h, w, h, square);
}

void ScalingArgs(benchmark::internal::Benchmark* b)
{
    for (const int square : { 0, 1 })
        for (const int scale : { 1, 2 })
            for (const int rect : { 0, 1 })
                b->Args({ rect, scale, square });
}

void BM_Scale(benchmark::State& state)
{
    const auto page = TestPage();
    const auto palette = TestPalette();
    const PresentLayout layout = LayoutFor(static_cast<int>(state.range(1)), state.range(2) != 0);
    const PresentScale scale = ComputePresentScale(layout);
    const PixelRect area = AffectedOutputArea(scale, RectOf(static_cast<int>(state.range(0))));
    std::vector<uint32_t> target(static_cast<size_t>(layout.dest.w) * layout.dest.h);
    std::vector<uint32_t> scratch;
    for (auto _ : state) {
        ScalePageArea(page.data(), scale, area, palette,
            target.data() + static_cast<size_t>(area.y) * layout.dest.w + area.x, layout.dest.w * 4,
            scratch);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_Scale)->Apply(ScalingArgs)->Unit(benchmark::kMicrosecond);

// Finding what a present has to show: the pointer's old and new place, changed by a move,
// inside a dirty rectangle that also holds a readout far away.
void BM_FindChanged(benchmark::State& state)
{
    auto page = TestPage();
    std::vector<uint8_t> shown = page;
    std::vector<DirtyRect> rects;
    int frame = 0;
    for (auto _ : state) {
        const uint8_t colour = static_cast<uint8_t>(++frame & 15);
        for (int y = 125; y <= 141; ++y)
            std::fill_n(page.begin() + y * kScreenWidth + 290, 17, colour);
        std::fill_n(page.begin() + 275 * kScreenWidth + 330, 10, colour);
        rects.clear();
        FindChangedRects(page.data(), shown.data(), DirtyRect { 290, 125, 340, 278 }, rects);
        benchmark::DoNotOptimize(rects.data());
    }
}
BENCHMARK(BM_FindChanged);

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

void OpenVideo()
{
    if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Init(SDL_INIT_VIDEO);
}

// A window drawn through its own frame buffer, as the editor opens it.
struct FrameBufferWindow {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    PresentLayout layout;
    PresentScale scale;
    PresentPalette palette {};

    FrameBufferWindow(int w, int h, bool square)
    {
        OpenVideo();
        window = SDL_CreateWindow("Kivrel bench", 0, 0, w, h, 0);
        surface = window ? SDL_GetWindowSurface(window) : nullptr;
        if (surface == nullptr || surface->format->BytesPerPixel != 4)
            return;
        layout = ComputePresentLayout(w, h, surface->w, surface->h, square);
        scale = ComputePresentScale(layout);
        const PresentPalette argb = TestPalette();
        for (int i = 0; i < 16; ++i)
            palette[i] = SDL_MapRGB(
                surface->format, (argb[i] >> 16) & 0xFF, (argb[i] >> 8) & 0xFF, argb[i] & 0xFF);
    }
    ~FrameBufferWindow()
    {
        if (window)
            SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

void BM_Present(benchmark::State& state)
{
    const int windowScale = static_cast<int>(state.range(1));
    const bool square = state.range(2) != 0;
    FrameBufferWindow w(640 * windowScale, (square ? 350 : 480) * windowScale, square);
    if (w.surface == nullptr || w.layout.dest.w == 0) {
        state.SkipWithError("no SDL window frame buffer");
        return;
    }
    auto page = TestPage();
    std::vector<uint8_t> shown = page;
    std::vector<uint32_t> scratch;
    std::vector<DirtyRect> rects;
    std::vector<SDL_Rect> updates;
    const DirtyRect& rect = RectOf(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        // Something new in the rectangle each time, as a pointer move would leave it.
        const uint8_t colour = static_cast<uint8_t>(++frame & 15);
        for (int y = rect.y1; y <= rect.y2; ++y)
            std::fill_n(page.begin() + y * kScreenWidth + rect.x1, rect.x2 - rect.x1 + 1,
                static_cast<uint8_t>(colour ^ (y & 1)));
        rects.clear();
        updates.clear();
        FindChangedRects(page.data(), shown.data(), rect, rects);
        for (const DirtyRect& change : rects) {
            const PixelRect area = AffectedOutputArea(w.scale, change);
            auto* pixels = static_cast<uint8_t*>(w.surface->pixels)
                + (w.layout.dest.y + area.y) * w.surface->pitch + (w.layout.dest.x + area.x) * 4;
            ScalePageArea(page.data(), w.scale, area, w.palette,
                reinterpret_cast<uint32_t*>(pixels), w.surface->pitch, scratch);
            updates.push_back(
                SDL_Rect { w.layout.dest.x + area.x, w.layout.dest.y + area.y, area.w, area.h });
        }
        SDL_UpdateWindowSurfaceRects(w.window, updates.data(), static_cast<int>(updates.size()));
    }
}
BENCHMARK(BM_Present)->Apply(ScalingArgs)->Unit(benchmark::kMicrosecond);

// A window with the software renderer, the path taken where there is no frame buffer.
struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    PresentLayout layout;

    Window(int w, int h)
    {
        OpenVideo();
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

void BM_PresentRenderer(benchmark::State& state)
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
BENCHMARK(BM_PresentRenderer)
    ->Args({ 0, 1 })
    ->Args({ 1, 1 })
    ->Args({ 2, 1 })
    ->Args({ 0, 2 })
    ->Args({ 1, 2 })
    ->Unit(benchmark::kMicrosecond);

} // namespace
