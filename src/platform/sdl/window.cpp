#include "platform/sdl/window.h"

#include "platform/devices.h"
#include "platform/devices/live_host.h"
#include "platform/graphics.h"
#include "platform/hostfs.h"
#include "platform/present/icon.h"
#include "platform/present/png.h"
#include "platform/present/window_state.h"
#include "platform/script/runtime.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/x11_clipboard.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

namespace kivrel {

namespace {

    // Motion events older than a warp are dropped until the warp's own event, at most this long.
    constexpr uint64_t kWarpSettle_ms = 200;
    // The smallest window: a quarter of the page each way.
    constexpr int kMinWindowW = kScreenWidth / 4;
    constexpr int kMinWindowH = kScreenHeight / 4;

    // Start-up milestones for the trace, to see what stands between launch and the first
    // picture.
    void TraceStage(bool trace, const char* stage)
    {
        if (trace)
            std::fprintf(stderr, "kivrel-trace stage %s %lld\n", stage, TraceTime_us());
    }

    // The program's icon, drawn by the graphics surface like everything else it shows.
    void SetIcon(SDL_Window* window)
    {
        constexpr int kSize = 64;
        std::vector<uint8_t> rgba = DrawIconRgba(kSize);
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            rgba.data(), kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_RGBA32);
        if (icon == nullptr)
            return;
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }

    class WindowHost final : public LiveHost {
    public:
        explicit WindowHost(const RuntimeOptions& runtimeOptions)
            : LiveHost(MakeSdlSpeaker())
            , options(runtimeOptions)
            , trace(std::getenv("KIVREL_TRACE_PRESENT") != nullptr)
        {
        }
        ~WindowHost() override { CloseDisplay(); }

        bool OpenDisplay() override;
        void CloseDisplay() override;
        uint64_t Now_ms() override;
        bool MouseAvailable() override { return !options.noMouse; }
        void WarpPointer(int x, int y) override;
        void ConfinePointer(int xMin, int xMax, int yMin, int yMax) override;
        void KeepPointerInWindow(bool keep) override
        {
            if (window != nullptr && !options.noMouse)
                SDL_SetWindowGrab(window, keep ? SDL_TRUE : SDL_FALSE);
        }
        void SetCaption(const std::string& text) override;
        void OfferClipboardPicture(const ClipboardPicture& picture) override
        {
            clipboard.Offer(picture);
        }
        bool NewerClipboardPicture(std::vector<uint8_t>& png) override
        {
            return clipboard.NewerPicture(png);
        }

    private:
        bool Pump() override;
        double Clock_ms() override { return static_cast<double>(SDL_GetTicks64()); }
        int UntilPresentDue_ms() override { return presenter.UntilPresentDue_ms(); }
        void WaitForEvent(int wait_ms) override;
        void HandleEvent(const SDL_Event& event);
        void HandleKeyDown(const SDL_KeyboardEvent& key);
        void HandleMotion(int windowX, int windowY);
        bool HandleButton(const SDL_MouseButtonEvent& button);
        void DeliverKeys();
        void ToggleFullScreen();
        void WriteScreenshot();

        void RememberState();
        void FinishOpening();

        const RuntimeOptions& options;
        const bool trace;
        // Where the window's size is remembered between starts; empty: nowhere.
        const std::string statePath = WindowStatePath();
        SDL_Window* window = nullptr;
        SdlPresenter presenter;

        KeyTranslator translator;
        std::vector<DosKey> keys;

        bool cursorShown = true;
        int buttons = 0;
        std::deque<SDL_MouseButtonEvent> deferredButtons;
        int rangeXMin = 0, rangeXMax = kScreenWidth - 1;
        int rangeYMin = 0, rangeYMax = kScreenHeight - 1;
        std::string caption = "Kivrel";
        // Where the window was before it went full screen, to put it back without a window
        // manager's help.
        SDL_Rect windowed { 0, 0, 0, 0 };
        // Full screen made by moving and sizing the window, where no window manager would.
        bool coversScreen = false;
        bool finishedOpening = false;
        bool warpSettling = false;
        int warpX = 0, warpY = 0;
        uint64_t warpSettleEnds_ms = 0;

        X11Clipboard clipboard;
    };

    bool WindowHost::OpenDisplay()
    {
        if (window != nullptr)
            return true;
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
            return false;
        SDL_Rect usable { 0, 0, 1280, 1024 };
        SDL_GetDisplayUsableBounds(0, &usable);
        int w = 0;
        int h = 0;
        if (options.scale > 0) {
            const int scale
                = InitialWindowSize(options.scale, options.squarePixels, usable.w, usable.h, w, h);
            if (scale != options.scale)
                std::fprintf(stderr,
                    "kivrel: --scale %d does not fit the desktop (%d x %d); using %d\n",
                    options.scale, usable.w, usable.h, scale);
        }
        // The window as it was left last time, unless --scale asks for a size.
        WindowState remembered;
        const bool haveRemembered
            = options.scale == 0 && !statePath.empty() && ReadWindowState(statePath, remembered);
        StartWindowSize(options.scale, options.squarePixels, usable.w, usable.h,
            haveRemembered ? &remembered : nullptr, kMinWindowW, kMinWindowH, w, h);
        TraceStage(trace, "open-display");
        window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
            w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window == nullptr)
            return false;
        TraceStage(trace, "window");
        if (!presenter.Open(window, options.squarePixels, trace)) {
            CloseDisplay();
            return false;
        }
        TraceStage(trace, "frame-buffer");
        SDL_SetWindowMinimumSize(window, kMinWindowW, kMinWindowH);
        clipboard.Open(window);
        finishedOpening = false;
        if (haveRemembered && remembered.fullScreen)
            ToggleFullScreen();
        return true;
    }

    // The window's size out of full screen and whether it is full screen, for the next start;
    // a window that never showed a picture was not left at any size.
    void WindowHost::RememberState()
    {
        if (window == nullptr || statePath.empty() || !finishedOpening)
            return;
        WindowState state;
        state.fullScreen
            = coversScreen || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (state.fullScreen) {
            state.width = windowed.w;
            state.height = windowed.h;
        } else {
            SDL_GetWindowSize(window, &state.width, &state.height);
        }
        if (state.width <= 0 || state.height <= 0)
            return;
        std::string error;
        if (!WriteWindowState(statePath, state, error))
            std::fprintf(stderr, "kivrel: window size not remembered: %s\n", error.c_str());
    }

    // What the window needs only once the program is seen: its icon, and text input for the
    // keys to come (started before any event of this pump is taken in).
    void WindowHost::FinishOpening()
    {
        finishedOpening = true;
        SetIcon(window);
        SDL_StartTextInput();
        TraceStage(trace, "finished-opening");
    }

    void WindowHost::CloseDisplay()
    {
        clipboard.Close();
        RememberState();
        presenter.Close();
        if (window != nullptr)
            SDL_DestroyWindow(window);
        window = nullptr;
    }

    uint64_t WindowHost::Now_ms()
    {
        PumpBetweenPolls();
        return SDL_GetTicks64();
    }

    void WindowHost::WaitForEvent(int wait_ms)
    {
        if (wait_ms < 0)
            SDL_WaitEvent(nullptr);
        else if (wait_ms > 0)
            SDL_WaitEventTimeout(nullptr, wait_ms);
    }

    bool WindowHost::Pump()
    {
        // The picture goes out first: it is what the program made of the input so far, and
        // nothing that follows here changes the page.
        bool news = presenter.PresentIfDue(false);
        if (!finishedOpening && presenter.ShownOnce())
            FinishOpening();
        while (!PressUnseen() && !deferredButtons.empty()) {
            const SDL_MouseButtonEvent button = deferredButtons.front();
            deferredButtons.pop_front();
            HandleButton(button);
            news = true;
        }
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            HandleEvent(event);
            // Another program's request for the clipboard is nothing the program sees.
            news = news || event.type != SDL_SYSWMEVENT;
        }
        translator.Flush(keys);
        DeliverKeys();
        return news;
    }

    void WindowHost::DeliverKeys()
    {
        for (const DosKey& key : keys)
            KeyboardKeyArrives(key.extended, key.code, key.repeat, SDL_GetTicks64());
        if (trace && !keys.empty())
            std::fprintf(stderr, "kivrel-trace key %lld\n", TraceTime_us());
        keys.clear();
    }

    void WindowHost::HandleEvent(const SDL_Event& event)
    {
        switch (event.type) {
        case SDL_QUIT:
            // Closing the window is the program's own Quit key, so it can ask first.
            KeyboardCloseRequest();
            break;
        case SDL_KEYDOWN:
            HandleKeyDown(event.key);
            break;
        case SDL_TEXTINPUT: {
            KeyEvent text;
            text.kind = KeyEvent::Kind::Text;
            text.text = event.text.text;
            text.modifiers = ModifiersFromSdl(static_cast<Uint16>(SDL_GetModState()));
            translator.Feed(text, keys);
            break;
        }
        case SDL_MOUSEMOTION:
            HandleMotion(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (PressUnseen() || !deferredButtons.empty())
                deferredButtons.push_back(event.button);
            else
                HandleButton(event.button);
            break;
        case SDL_MOUSEWHEEL:
            // SDL counts away from the user as positive; the driver counts towards the user.
            if (MouseAvailable() && event.wheel.y != 0)
                MouseDriverWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? event.wheel.y
                                                                                 : -event.wheel.y);
            break;
        case SDL_SYSWMEVENT:
            clipboard.HandleEvent(*event.syswm.msg);
            break;
        case SDL_DROPFILE:
            if (event.drop.file != nullptr) {
                FileDropArrives(event.drop.file);
                SDL_free(event.drop.file);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                presenter.UpdateLayout();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                presenter.Exposed();
                break;
            case SDL_WINDOWEVENT_LEAVE:
                if (!cursorShown) {
                    SDL_ShowCursor(SDL_ENABLE);
                    cursorShown = true;
                }
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }

    void WindowHost::HandleKeyDown(const SDL_KeyboardEvent& key)
    {
        const SDL_Scancode code = key.keysym.scancode;
        const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
        if (code == SDL_SCANCODE_F12) {
            if (key.repeat == 0)
                WriteScreenshot();
            return;
        }
        if (code == SDL_SCANCODE_F11
            || (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER))) {
            if (key.repeat == 0)
                ToggleFullScreen();
            return;
        }
        KeyEvent down;
        down.kind = KeyEvent::Kind::KeyDown;
        down.key = PhysicalKeyFromScancode(code);
        down.modifiers = ModifiersFromSdl(key.keysym.mod);
        down.repeat = key.repeat != 0;
        if (down.key != PhysicalKey::None)
            translator.Feed(down, keys);
    }

    void WindowHost::ToggleFullScreen()
    {
        const bool full
            = coversScreen || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (!full) {
            SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
            SDL_GetWindowSize(window, &windowed.w, &windowed.h);
        }
        if (!full && !WindowManagerRuns(window)) {
            // Nobody would act on the request: the window covers the screen by itself.
            SDL_Rect screen { 0, 0, 0, 0 };
            if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &screen) != 0)
                return;
            SDL_SetWindowPosition(window, screen.x, screen.y);
            SDL_SetWindowSize(window, screen.w, screen.h);
            SDL_RaiseWindow(window);
            coversScreen = true;
        } else if (coversScreen) {
            coversScreen = false;
            SDL_SetWindowSize(window, windowed.w, windowed.h);
            SDL_SetWindowPosition(window, windowed.x, windowed.y);
        } else {
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            if (full && windowed.w > 0) {
                // Some window managers leave the window at the screen's size: put it back where
                // it was.
                SDL_SetWindowSize(window, windowed.w, windowed.h);
                SDL_SetWindowPosition(window, windowed.x, windowed.y);
            }
        }
        presenter.UpdateLayout();
    }

    // The visual page as an indexed PNG in the current directory, named by the time, never
    // over an existing file; a click says it is done.
    void WindowHost::WriteScreenshot()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local {};
        localtime_r(&now, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "kivrel-%Y%m%d-%H%M%S", &local);
        std::string name = std::string(stamp) + ".png";
        HostFileInfo taken;
        for (int n = 2; InspectPath(name, taken) == 0 && n < 100; ++n)
            name = std::string(stamp) + "-" + std::to_string(n) + ".png";
        // The colours as the window shows them, in the colour-vision view in force.
        const std::array<Rgb, 16> palette = ShownPalette();
        std::string error;
        if (WriteIndexedPng(name, kScreenWidth, kScreenHeight, PagePixels(GetVisualPage()),
                palette.data(), error)) {
            Click();
        } else {
            std::fprintf(stderr, "kivrel: screenshot not written: %s\n", error.c_str());
        }
    }

    void WindowHost::SetCaption(const std::string& text)
    {
        caption = text;
        if (window != nullptr)
            SDL_SetWindowTitle(window, caption.c_str());
    }

    void WindowHost::HandleMotion(int windowX, int windowY)
    {
        if (window == nullptr)
            return;
        if (warpSettling) {
            // Events queued before the warp would drag the driver back to where it was.
            const bool atTarget = windowX == warpX && windowY == warpY;
            if (atTarget || SDL_GetTicks64() >= warpSettleEnds_ms)
                warpSettling = false;
            if (atTarget || warpSettling)
                return;
        }
        int pageX = 0;
        int pageY = 0;
        const bool onPage = WindowToPage(presenter.Layout(), windowX, windowY, pageX, pageY);
        if (!MouseAvailable())
            return;
        // Our own pointer is drawn by the program; the desktop's is hidden over the picture.
        if (onPage == cursorShown) {
            SDL_ShowCursor(onPage ? SDL_DISABLE : SDL_ENABLE);
            cursorShown = !onPage;
        }
        MouseDriverMotion(pageX, pageY);
        // Keep the desktop's pointer inside the driver's range, so both stop at the same edge.
        if (onPage && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0) {
            const int x = std::clamp(pageX, rangeXMin, rangeXMax);
            const int y = std::clamp(pageY, rangeYMin, rangeYMax);
            if (x != pageX || y != pageY)
                WarpPointer(x, y);
        }
    }

    bool WindowHost::HandleButton(const SDL_MouseButtonEvent& button)
    {
        int bit = 0;
        if (button.button == SDL_BUTTON_LEFT)
            bit = 1;
        else if (button.button == SDL_BUTTON_RIGHT)
            bit = 2;
        if (bit == 0 || !MouseAvailable())
            return false;
        HandleMotion(button.x, button.y);
        if (button.state == SDL_PRESSED) {
            buttons |= bit;
            // A click's release often arrives in the same batch; it waits until the program
            // has read the press.
            PressArrives();
        } else {
            buttons &= ~bit;
        }
        // The desktop's count of a double click, by its own time and distance.
        MouseDriverButtons(buttons, button.state == SDL_PRESSED ? button.clicks : 0);
        return true;
    }

    void WindowHost::WarpPointer(int x, int y)
    {
        if (window == nullptr || options.noMouse || SDL_GetMouseFocus() != window)
            return;
        PageToWindow(presenter.Layout(), x, y, warpX, warpY);
        SDL_WarpMouseInWindow(window, warpX, warpY);
        warpSettling = true;
        warpSettleEnds_ms = SDL_GetTicks64() + kWarpSettle_ms;
    }

    void WindowHost::ConfinePointer(int xMin, int xMax, int yMin, int yMax)
    {
        rangeXMin = std::clamp(std::min(xMin, xMax), 0, kScreenWidth - 1);
        rangeXMax = std::clamp(std::max(xMin, xMax), 0, kScreenWidth - 1);
        rangeYMin = std::clamp(std::min(yMin, yMax), 0, kScreenHeight - 1);
        rangeYMax = std::clamp(std::max(yMin, yMax), 0, kScreenHeight - 1);
    }

    // Work SDL and the libraries under it would do at start that the editor has no use for.
    // - libX11 parses the locale's whole Compose table when SDL opens its input method (about a
    //   quarter of the start), yet the editor's text comes from DOS key codes, never from composed
    //   input. An empty table skips that; one the user set up (XCOMPOSEFILE, ~/.XCompose) is kept.
    //   Every layout's own symbols and AltGr come from the keyboard map and stay as they are; only
    //   dead-key sequences no longer combine.
    // - Without a session bus, libdbus would start one (fork and exec dbus-launch, which may leave
    //   a bus daemon behind) just so SDL can ask it to keep the screen saver off.
    // - An editor left alone may let the screen saver start.
    void AvoidStartUpWork()
    {
        const char* home = std::getenv("HOME");
        const bool ownCompose = home != nullptr && *home != '\0'
            && access((std::string(home) + "/.XCompose").c_str(), F_OK) == 0;
        if (std::getenv("XCOMPOSEFILE") == nullptr && !ownCompose)
            setenv("XCOMPOSEFILE", "/dev/null", 0);

        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        const bool defaultBus = runtime != nullptr && *runtime != '\0'
            && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr && !defaultBus)
            setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);

        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    }

    bool StartVideo(std::string& problem)
    {
        // Without a display SDL would fall back to a driver that shows nothing and takes no input,
        // and the title screen would wait for ever. Those drivers are used only when asked for.
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        const bool driverAsked = asked != nullptr && *asked != '\0';
        if (!driverAsked)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland,KMSDRM");
        PassOverLateX11WakeUps();
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            problem = SDL_GetError();
            return false;
        }
        // The audio back ends watch for devices on a thread of their own and report them as
        // events; such an event wakes the main thread's wait by sending an X event to the window,
        // from that other thread, even while the window is being destroyed at exit (BadWindow,
        // and the program ends with exit code 1). The editor has no use for them.
        SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
        SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
        // Files dropped on the window are taken; dropped text is not.
        SDL_EventState(SDL_DROPTEXT, SDL_IGNORE);
        const std::string driver
            = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
        if (!driverAsked && (driver == "offscreen" || driver == "dummy")) {
            problem = "no display";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        return true;
    }

    // A line that tells the user where the display was looked for.
    void ReportNoDisplay(const std::string& problem)
    {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0'))
            std::fprintf(stderr, "kivrel: no display: DISPLAY is not set (%s)\n", problem.c_str());
        else
            std::fprintf(stderr, "kivrel: cannot open the display DISPLAY=%s (%s)\n",
                display != nullptr ? display : "", problem.c_str());
    }

} // namespace

int RunInWindow(const RuntimeOptions& options, void (*body)())
{
    const bool trace = std::getenv("KIVREL_TRACE_PRESENT") != nullptr;
    TraceStage(trace, "run");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SIGINT and SIGTERM end the program as usual instead of becoming a close request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Only video and events: the joystick and sensor subsystems would make every wait poll.
    // Audio starts when the program first makes a sound. Without video, InitGraph fails and the
    // program says so as on a machine without a suitable adapter.
    AvoidStartUpWork();
    std::string problem;
    const bool video = StartVideo(problem);
    TraceStage(trace, "video");
    SetCommandLine(options.arguments);
    SetMouseDriverDisabled(options.noMouse);
    int exitCode = 0;
    {
        WindowHost host(options);
        SetHost(&host);
        exitCode = RunProgramBody(body);
        SetHost(nullptr);
    }
    if (!video)
        ReportNoDisplay(problem);
    SDL_Quit();
    return exitCode;
}

} // namespace kivrel
