// Pieces of the SDL window backend shared between its files.
#pragma once

#include "platform/devices/keymap.h"
#include "platform/devices/speaker.h"
#include "platform/graphics.h"
#include "platform/present/pacing.h"
#include "platform/present/present_geometry.h"
#include "platform/present/present_pixels.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kivrel {

// Called before SDL starts: a wake-up message that reaches the X server after its window was
// destroyed is no reason to end the program.
void PassOverLateX11WakeUps();

// False only where the window is known to have no window manager (an X server without one);
// then full screen is the window itself moved and sized to cover the screen.
bool WindowManagerRuns(SDL_Window* window);

// None for keys that only modify others (Shift, Ctrl, Alt, the locks, the system keys).
PhysicalKey PhysicalKeyFromScancode(SDL_Scancode scancode);
KeyModifiers ModifiersFromSdl(Uint16 mod);

// The PC speaker as an audio stream. The audio device is opened on first use; without one the
// speaker stays silent.
std::unique_ptr<Speaker> MakeSdlSpeaker();

// Shows the visual page in the window. Only the changed part of the page is scaled, straight
// into the window's frame buffer, and only that part of the window is sent to the screen. Where
// the window has no frame buffer of its own, a renderer scales a texture instead.
// Wall-clock microseconds for trace lines, so they can be compared with a launcher's clock.
long long TraceTime_us();

class SdlPresenter {
public:
    ~SdlPresenter() { Close(); }
    bool Open(SDL_Window* window, bool squarePixels, bool trace);
    void Close();
    // The window's size changed (or it went full screen): everything is drawn again.
    void UpdateLayout();
    // The window system lost the window's contents.
    void Exposed() { resend = true; }
    // Collects the page's changes and shows them when the last present is long enough ago, or
    // at once with `force`. Answers whether pixels were shown that differ from what the window
    // showed before.
    bool PresentIfDue(bool force);
    // Milliseconds until a waiting change is due to be shown; -1 when nothing waits.
    int UntilPresentDue_ms() const;
    // Whether a picture has been shown since Open.
    bool ShownOnce() const { return shownOnce; }
    const PresentLayout& Layout() const { return layout; }

private:
    bool Present();
    bool PresentLitAreaFirst();
    bool PresentToSurface();
    void FillBars();
    void ScaleToSurface(const uint8_t* page, const PixelRect& area);
    void PresentWithRenderer();
    void MapPalette();

    SDL_Window* window = nullptr;
    bool squarePixels = false;
    bool trace = false;
    PresentLayout layout;
    PresentPalette palette {}; // as the surface shows it now
    PageTracker tracker; // the page as last shown, and what differs from it
    bool repaint = false; // the whole window, bars too, is drawn again
    bool resend = false; // the window is sent to the screen again whole
    bool shownOnce = false; // the first picture has gone out

    bool framebuffer = false; // the window's own frame buffer is used, not a renderer
    SDL_Surface* surface = nullptr; // that frame buffer, null while it cannot be had
    PresentScale scale;
    PresentPalette surfacePalette {}; // palette in the target's pixel format
    std::vector<uint32_t> scratch;
    std::vector<DirtyRect> changes;
    std::vector<SDL_Rect> updates;
    // When the frame buffer's pixels are not four 8-bit channels, the page is scaled here first
    // and converted by a blit.
    SDL_Surface* staging = nullptr;

    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureScaleX = 0, textureScaleY = 0;
};

} // namespace kivrel
