#include "platform/sdl/sdl_internal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace kivrel {

namespace {

    // Whether every colour channel of the format is one whole byte of a 32-bit pixel: then the
    // scaler's byte-wise blending works on the frame buffer directly.
    bool ByteChannels(const SDL_PixelFormat& format)
    {
        auto byteMask = [](Uint32 mask) {
            return mask == 0xFFu || mask == 0xFF00u || mask == 0xFF0000u || mask == 0xFF000000u;
        };
        return format.BytesPerPixel == 4 && byteMask(format.Rmask) && byteMask(format.Gmask)
            && byteMask(format.Bmask) && (format.Amask == 0 || byteMask(format.Amask));
    }

} // namespace

long long TraceTime_us()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool SdlPresenter::Open(SDL_Window* sdlWindow, bool square, bool traced)
{
    window = sdlWindow;
    squarePixels = square;
    trace = traced;
    shownOnce = false;
    // The window's own frame buffer: with the hint set in RunInWindow a plain shared-memory
    // image on X11. Other window systems may offer none; then a renderer does the scaling.
    surface = SDL_GetWindowSurface(window);
    framebuffer = surface != nullptr;
    if (!framebuffer) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (renderer == nullptr)
            renderer = SDL_CreateRenderer(window, -1, 0);
        if (renderer == nullptr)
            return false;
    }
    UpdateLayout();
    return framebuffer || texture != nullptr;
}

void SdlPresenter::Close()
{
    if (staging != nullptr)
        SDL_FreeSurface(staging);
    if (texture != nullptr)
        SDL_DestroyTexture(texture);
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
    staging = nullptr;
    texture = nullptr;
    renderer = nullptr;
    surface = nullptr; // belongs to the window
    framebuffer = false;
    window = nullptr;
    textureScaleX = textureScaleY = 0;
}

void SdlPresenter::UpdateLayout()
{
    if (window == nullptr)
        return;
    int windowW = 0;
    int windowH = 0;
    SDL_GetWindowSize(window, &windowW, &windowH);
    int outputW = windowW;
    int outputH = windowH;
    if (framebuffer) {
        // A new size needs a new frame buffer; its size is in pixels, which may be more than
        // the window's points.
        surface = SDL_GetWindowSurface(window);
        if (surface == nullptr)
            return;
        outputW = surface->w;
        outputH = surface->h;
    } else if (SDL_GetRendererOutputSize(renderer, &outputW, &outputH) != 0) {
        outputW = windowW;
        outputH = windowH;
    }
    const PresentLayout previous = layout;
    layout = ComputePresentLayout(windowW, windowH, outputW, outputH, squarePixels);
    if (framebuffer) {
        if (layout.dest != previous.dest || layout.preScaleX != previous.preScaleX
            || layout.preScaleY != previous.preScaleY || scale.x.taps.empty())
            scale = ComputePresentScale(layout);
        if (staging != nullptr)
            SDL_FreeSurface(staging);
        staging = nullptr;
        if (!ByteChannels(*surface->format)) {
            staging = SDL_CreateRGBSurfaceWithFormat(
                0, layout.dest.w, layout.dest.h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (staging != nullptr)
                SDL_SetSurfaceBlendMode(staging, SDL_BLENDMODE_NONE);
        }
        MapPalette();
    } else if (layout.preScaleX != textureScaleX || layout.preScaleY != textureScaleY) {
        if (texture != nullptr)
            SDL_DestroyTexture(texture);
        const Uint32 windowFormat = SDL_GetWindowPixelFormat(window);
        const Uint32 format = (windowFormat == SDL_PIXELFORMAT_RGB888) ? SDL_PIXELFORMAT_RGB888
                                                                       : SDL_PIXELFORMAT_ARGB8888;
        texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING,
            kScreenWidth * layout.preScaleX, kScreenHeight * layout.preScaleY);
        textureScaleX = textureScaleY = 0;
        if (texture != nullptr) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            textureScaleX = layout.preScaleX;
            textureScaleY = layout.preScaleY;
        }
    }
    tracker.ShowAllAgain();
    repaint = true;
}

void SdlPresenter::MapPalette()
{
    for (int i = 0; i < 16; ++i) {
        const uint32_t c = palette[i];
        const auto r = static_cast<Uint8>(c >> 16);
        const auto g = static_cast<Uint8>(c >> 8);
        const auto b = static_cast<Uint8>(c);
        surfacePalette[i] = staging != nullptr ? (0xFF000000u | (c & 0xFFFFFFu))
                                               : SDL_MapRGBA(surface->format, r, g, b, 255);
    }
}

int SdlPresenter::UntilPresentDue_ms() const
{
    return tracker.UntilDue_ms(SDL_GetTicks64(), repaint || resend);
}

bool SdlPresenter::PresentIfDue(bool force)
{
    if (window == nullptr)
        return false;
    tracker.Collect();
    const int due = UntilPresentDue_ms();
    if (due < 0 || (due > 0 && !force))
        return false;
    return Present();
}

// Answers whether pixels that differ from the last present were shown.
bool SdlPresenter::Present()
{
    const PresentPalette now = CurrentPresentPalette();
    if (now != palette) {
        palette = now;
        if (surface != nullptr)
            MapPalette();
        tracker.ShowAllAgain(); // every pixel has a new colour, whatever its index
    }
    changes.clear();
    const bool changed = tracker.Take(SDL_GetTicks64(), changes);
    if (!framebuffer) {
        if (changed || repaint || resend)
            PresentWithRenderer();
    } else if (!shownOnce && repaint && PresentLitAreaFirst()) {
        // The rest of the window follows at the next present.
        tracker.ShowAllAgain();
        shownOnce = true;
        if (trace)
            std::fprintf(stderr, "kivrel-trace present %lld lit part\n", TraceTime_us());
        return changed;
    } else if (!PresentToSurface()) {
        // The frame buffer went stale (a resize not yet seen): fetch it again and draw it all
        // at the next present.
        UpdateLayout();
        return changed;
    }
    shownOnce = true;
    if (trace && (changed || repaint || resend)) {
        DirtyRect presented;
        for (const DirtyRect& change : changes)
            presented = UniteRects(presented, change);
        std::fprintf(stderr, "kivrel-trace present %lld %d %d %d %d\n", TraceTime_us(),
            presented.x1, presented.y1, presented.x2, presented.y2);
    }
    repaint = false;
    resend = false;
    return changed;
}

// The window's first picture goes out in two steps: the parts of the page that are not black,
// as soon as they are drawn, then the whole window at the next present. A newly mapped window shows
// no picture of ours yet, and scaling a large window whole and sending it takes several
// milliseconds that the first sight of the program need not wait for. Answers false when there
// is nothing lit to show or the window refused it: the whole window is then presented at once.
bool SdlPresenter::PresentLitAreaFirst()
{
    if (surface == nullptr)
        return false;
    const uint8_t* page = PagePixels(GetVisualPage());
    updates.clear();
    for (const DirtyRect& band : LitBands(page, palette)) {
        const PixelRect area = AffectedOutputArea(scale, band);
        if (area.w <= 0 || area.h <= 0)
            continue;
        ScaleToSurface(page, area);
        updates.push_back(
            SDL_Rect { layout.dest.x + area.x, layout.dest.y + area.y, area.w, area.h });
    }
    return !updates.empty()
        && SDL_UpdateWindowSurfaceRects(window, updates.data(), static_cast<int>(updates.size()))
        == 0;
}

// Answers false when the window refused the update.
bool SdlPresenter::PresentToSurface()
{
    if (surface == nullptr)
        return false;
    const uint8_t* page = PagePixels(GetVisualPage());
    if (repaint)
        FillBars();
    updates.clear();
    for (const DirtyRect& change : changes) {
        const PixelRect area = AffectedOutputArea(scale, change);
        if (area.w <= 0)
            continue;
        ScaleToSurface(page, area);
        updates.push_back(
            SDL_Rect { layout.dest.x + area.x, layout.dest.y + area.y, area.w, area.h });
    }
    if (repaint || resend)
        return SDL_UpdateWindowSurface(window) == 0;
    if (updates.empty())
        return true;
    return SDL_UpdateWindowSurfaceRects(window, updates.data(), static_cast<int>(updates.size()))
        == 0;
}

// Black around the page's area; the area itself is drawn whole right after.
void SdlPresenter::FillBars()
{
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const PixelRect& d = layout.dest;
    const SDL_Rect bars[] = {
        { 0, 0, surface->w, d.y }, // above
        { 0, d.y + d.h, surface->w, surface->h - d.y - d.h }, // below
        { 0, d.y, d.x, d.h }, // left
        { d.x + d.w, d.y, surface->w - d.x - d.w, d.h }, // right
    };
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0)
            SDL_FillRect(surface, &bar, black);
}

void SdlPresenter::ScaleToSurface(const uint8_t* page, const PixelRect& area)
{
    SDL_Rect target { layout.dest.x + area.x, layout.dest.y + area.y, area.w, area.h };
    if (staging != nullptr) {
        auto* pixels
            = static_cast<uint8_t*>(staging->pixels) + area.y * staging->pitch + area.x * 4;
        ScalePageArea(page, scale, area, surfacePalette, reinterpret_cast<uint32_t*>(pixels),
            staging->pitch, scratch);
        SDL_Rect from { area.x, area.y, area.w, area.h };
        SDL_BlitSurface(staging, &from, surface, &target);
        return;
    }
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    auto* pixels
        = static_cast<uint8_t*>(surface->pixels) + target.y * surface->pitch + target.x * 4;
    ScalePageArea(page, scale, area, surfacePalette, reinterpret_cast<uint32_t*>(pixels),
        surface->pitch, scratch);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
}

void SdlPresenter::PresentWithRenderer()
{
    if (texture == nullptr)
        return;
    for (const DirtyRect& change : changes) {
        const SDL_Rect area { change.x1 * textureScaleX, change.y1 * textureScaleY,
            (change.x2 - change.x1 + 1) * textureScaleX,
            (change.y2 - change.y1 + 1) * textureScaleY };
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, &area, &pixels, &pitch) == 0) {
            ConvertPageRect(PagePixels(GetVisualPage()), change, palette, textureScaleX,
                textureScaleY, static_cast<uint32_t*>(pixels), pitch);
            SDL_UnlockTexture(texture);
        }
    }
    const SDL_Rect dest { layout.dest.x, layout.dest.y, layout.dest.w, layout.dest.h };
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &dest);
    SDL_RenderPresent(renderer);
}

} // namespace kivrel
