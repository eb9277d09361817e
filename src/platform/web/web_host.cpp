#include "platform/devices.h"
#include "platform/devices/live_host.h"
#include "platform/graphics.h"
#include "platform/present/pacing.h"
#include "platform/present/present_pixels.h"
#include "platform/script/runtime.h"
#include "platform/web/browser.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

namespace kivrel {

namespace {

    // Sleeps until the page's next event reaches the program, or `timeout_ms` passed (-1: no
    // limit). Events wake it through Module.kivrelWake.
    // clang-format off
    EM_ASYNC_JS(void, WaitForPageEvent, (int timeout_ms), {
        await new Promise(resolve => {
            let timer = 0;
            const done = () => {
                clearTimeout(timer);
                Module.kivrelWake = null;
                resolve();
            };
            Module.kivrelWake = done;
            if (timeout_ms >= 0)
                timer = setTimeout(done, timeout_ms);
        });
    });
    // clang-format on

    // clang-format off
    EM_JS(void, WakeProgram, (), {
        if (Module.kivrelWake)
            Module.kivrelWake();
    });
    // clang-format on

    // Copies the rectangle of the RGBA page at `pixels` (640 x 350) onto the page's screen, which
    // the page shows scaled on its canvas.
    // clang-format off
    EM_JS(void, PutCanvasRect, (const uint8_t* pixels, int x, int y, int w, int h), {
        const canvas = Module.kivrelScreen;
        if (!canvas)
            return;
        const view = new Uint8ClampedArray(HEAPU8.buffer, pixels, canvas.width * canvas.height * 4);
        const image = new ImageData(view, canvas.width, canvas.height);
        canvas.getContext("2d").putImageData(image, 0, 0, x, y, w, h);
        if (Module.kivrelPresented)
            Module.kivrelPresented();
    });
    // clang-format on

    // The page pixel under a point of the browser's viewport, clamped to the page; answers
    // whether the point lies on the canvas.
    // clang-format off
    EM_JS(int, ClientToPage, (double clientX, double clientY, int* out), {
        const r = Module.canvas.getBoundingClientRect();
        const screen = Module.kivrelScreen;
        if (r.width <= 0 || r.height <= 0)
            return 0;
        const x = Math.floor((clientX - r.left) * screen.width / r.width);
        const y = Math.floor((clientY - r.top) * screen.height / r.height);
        HEAP32[out >> 2] = Math.min(Math.max(x, 0), screen.width - 1);
        HEAP32[(out >> 2) + 1] = Math.min(Math.max(y, 0), screen.height - 1);
        return x >= 0 && y >= 0 && x < screen.width && y < screen.height ? 1 : 0;
    });
    // clang-format on

    // Whether the program waits for input with nothing left to do, and how often it began to:
    // what a page's tests wait for after giving it input.
    // clang-format off
    EM_JS(void, NoteIdle, (int idle), {
        Module.kivrelIdle = idle != 0;
        if (idle)
            Module.kivrelIdleCount = (Module.kivrelIdleCount || 0) + 1;
    });
    // clang-format on

    // clang-format off
    EM_JS(void, SetPageTitle, (const char* text), { document.title = UTF8ToString(text); });

    EM_JS(void, ShowTextEntry, (int x1, int y1, int x2, int y2), {
        if (Module.kivrelTextEntry)
            Module.kivrelTextEntry(x1, y1, x2, y2);
    });

    // Pointer events of the mouse, a finger and a pen alike reach the program as the mouse
    // driver's: a press takes the pointer (pointer capture), so a drag goes on outside the canvas
    // and ends where it is let go. A second finger is no second pointer. The buttons held are
    // the left (a finger, a pen's tip) and the right (a pen's barrel button).
    EM_JS(void, ListenToPointer, (), {
        const canvas = Module.canvas;
        const send = (event, buttons) => Module._kivrel_pointer(event.clientX, event.clientY,
            buttons === undefined ? (event.buttons & 1) | (event.buttons & 2) : buttons);
        canvas.addEventListener("pointerdown", event => {
            if (!event.isPrimary)
                return;
            canvas.setPointerCapture(event.pointerId);
            canvas.focus({ preventScroll: true });
            event.preventDefault();
            send(event);
        });
        canvas.addEventListener("pointermove", event => event.isPrimary && send(event));
        canvas.addEventListener("pointerup", event => event.isPrimary && send(event));
        canvas.addEventListener("pointercancel", event => event.isPrimary && send(event, 0));
    });
    // clang-format on

    // Without a yield the browser could not deliver events while the program works on.
    constexpr double kLongestRun_ms = 20;

    struct RawKey {
        bool down = true;
        EmscriptenKeyboardEvent event {};
    };

    class BrowserHost final : public LiveHost {
    public:
        explicit BrowserHost(const RuntimeOptions& runtimeOptions)
            : LiveHost(MakeWebSpeaker())
            , options(runtimeOptions)
        {
        }
        ~BrowserHost() override { CloseDisplay(); }

        bool OpenDisplay() override;
        void CloseDisplay() override;
        uint64_t Now_ms() override { return uint64_t(emscripten_get_now()); }
        bool MouseAvailable() override { return !options.noMouse; }
        // A page cannot move the user's pointer; the driver's own position is all there is.
        void WarpPointer(int, int) override { }
        // The driver clamps its position to its range itself.
        void ConfinePointer(int, int, int, int) override { }
        void SetCaption(const std::string& text) override { SetPageTitle(text.c_str()); }
        void OfferClipboardPicture(const ClipboardPicture& picture) override
        {
            OfferBrowserClipboard(picture);
        }
        bool NewerClipboardPicture(std::vector<uint8_t>& png) override
        {
            return NewerBrowserClipboardPicture(png);
        }
        void TextEntryAt(int x1, int y1, int x2, int y2) override { ShowTextEntry(x1, y1, x2, y2); }

        // The page's events, as the browser hands them over.
        static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* self);
        static EM_BOOL OnBlur(int type, const EmscriptenFocusEvent* event, void* self);
        static EM_BOOL OnWheel(int type, const EmscriptenWheelEvent* event, void* self);
        void OnPointer(double clientX, double clientY, int pressed);

    private:
        bool Pump() override;
        double Clock_ms() override { return emscripten_get_now(); }
        int UntilPresentDue_ms() override { return tracker.UntilDue_ms(Now_ms()); }
        // Yields to the browser, which delivers the page's events only then: until an event or
        // the wait's end, and at a wait of 0 once the program has run long enough.
        void WaitForEvent(int wait_ms) override;
        bool Present();
        void HandleKey(const RawKey& raw);
        KeyModifiers Modifiers(const EmscriptenKeyboardEvent& event) const;
        void Motion(double clientX, double clientY);

        const RuntimeOptions& options;
        bool open = false;
        PageTracker tracker;
        PresentPalette palette {};
        std::vector<uint8_t> rgba; // the page as the canvas shows it
        std::vector<DirtyRect> changes;
        double lastYield_ms = 0;

        std::deque<RawKey> rawKeys;
        KeyTranslator translator;
        std::vector<DosKey> keys;
        bool leftCtrl = false, rightCtrl = false, leftAlt = false, rightAlt = false;

        int buttons = 0;
        std::deque<int> deferredButtons; // button states waiting for the press to be read
        bool moved = false;
        int pointerX = 0, pointerY = 0;
        // The wheel's turn not yet counted as a whole notch.
        double wheelLines = 0;
        int wheelNotches = 0;
    };

    BrowserHost* listeningHost = nullptr;
    std::deque<std::function<void()>> pageTasks;

    // The browser's own keys, which the page never takes: Tab moves the focus on from the
    // screen, Ctrl with Plus, Minus or 0 zooms the page.
    bool BrowsersKey(const EmscriptenKeyboardEvent& event)
    {
        const std::string code = event.code;
        if (code == "Tab")
            return !event.ctrlKey && !event.altKey;
        const bool zoom = code == "Equal" || code == "Minus" || code == "Digit0"
            || code == "NumpadAdd" || code == "NumpadSubtract" || code == "Numpad0";
        return zoom && event.ctrlKey && !event.altKey;
    }

    bool BrowserHost::OpenDisplay()
    {
        if (open)
            return true;
        rgba.assign(size_t(kScreenWidth) * kScreenHeight * 4, 0);
        tracker.ShowAllAgain();
        // Keys reach the program only while the screen has the focus; the page's buttons and
        // lists take theirs.
        emscripten_set_keydown_callback("#canvas", this, 1, OnKey);
        emscripten_set_keyup_callback("#canvas", this, 1, OnKey);
        emscripten_set_blur_callback("#canvas", this, 1, OnBlur);
        emscripten_set_wheel_callback("#canvas", this, 1, OnWheel);
        if (listeningHost == nullptr)
            ListenToPointer();
        listeningHost = this;
        open = true;
        return true;
    }

    void BrowserHost::CloseDisplay()
    {
        if (!open)
            return;
        emscripten_html5_remove_all_event_listeners();
        if (listeningHost == this)
            listeningHost = nullptr;
        open = false;
    }

    EM_BOOL BrowserHost::OnKey(int type, const EmscriptenKeyboardEvent* event, void* self)
    {
        auto* host = static_cast<BrowserHost*>(self);
        const std::string code = event->code;
        // The system key's combinations (Cmd on a Mac) are the browser's and the system's.
        if ((event->metaKey && type == EMSCRIPTEN_EVENT_KEYDOWN) || BrowsersKey(*event))
            return EM_FALSE;
        host->rawKeys.push_back(RawKey { type == EMSCRIPTEN_EVENT_KEYDOWN, *event });
        WakeProgram();
        // Full screen and the developer tools stay the browser's, as the window keeps F11 and
        // F12 for itself; every other key is the program's.
        return code == "F11" || code == "F12" ? EM_FALSE : EM_TRUE;
    }

    void BrowserHost::OnPointer(double clientX, double clientY, int pressed)
    {
        if (!MouseAvailable())
            return;
        Motion(clientX, clientY);
        const int last = deferredButtons.empty() ? buttons : deferredButtons.back();
        if (pressed != last)
            deferredButtons.push_back(pressed);
        WakeProgram();
    }

    EM_BOOL BrowserHost::OnWheel(int, const EmscriptenWheelEvent* event, void* self)
    {
        auto* host = static_cast<BrowserHost*>(self);
        if (!host->MouseAvailable())
            return EM_FALSE;
        // A notch is three lines in browsers that count lines, about 50 pixels (Chromium turns
        // one by 53 to 120) in those that count pixels, a page in those that count pages; a
        // touchpad's small turns add up. Positive is towards the user, as the driver's.
        double notchesTurned = event->deltaY / 3;
        if (event->deltaMode == DOM_DELTA_PIXEL)
            notchesTurned = event->deltaY / 50;
        else if (event->deltaMode == DOM_DELTA_PAGE)
            notchesTurned = event->deltaY;
        host->wheelLines += notchesTurned;
        const int notches = int(host->wheelLines);
        if (notches != 0) {
            host->wheelLines -= notches;
            host->wheelNotches += notches;
            WakeProgram();
        }
        // The page itself never scrolls under the canvas.
        return EM_TRUE;
    }

    EM_BOOL BrowserHost::OnBlur(int, const EmscriptenFocusEvent*, void* self)
    {
        // Keys let go while the page had no focus never come back up.
        auto* host = static_cast<BrowserHost*>(self);
        host->leftCtrl = host->rightCtrl = host->leftAlt = host->rightAlt = false;
        return EM_FALSE;
    }

    void BrowserHost::Motion(double clientX, double clientY)
    {
        int page[2] = { 0, 0 };
        ClientToPage(clientX, clientY, page);
        if (page[0] != pointerX || page[1] != pointerY) {
            pointerX = page[0];
            pointerY = page[1];
            moved = true;
        }
    }

    KeyModifiers BrowserHost::Modifiers(const EmscriptenKeyboardEvent& event) const
    {
        KeyModifiers m;
        // The event says whether Ctrl or Alt is down, the keys seen so far which one.
        m.leftCtrl = event.ctrlKey && (leftCtrl || !rightCtrl);
        m.rightCtrl = event.ctrlKey && rightCtrl;
        m.leftAlt = event.altKey && (leftAlt || !rightAlt);
        m.rightAlt = event.altKey && rightAlt;
        m.shift = event.shiftKey;
        m.numLock = true;
        return m;
    }

    void BrowserHost::HandleKey(const RawKey& raw)
    {
        const std::string code = raw.event.code;
        const bool down = raw.down;
        if (code == "ControlLeft")
            leftCtrl = down;
        else if (code == "ControlRight")
            rightCtrl = down;
        else if (code == "AltLeft")
            leftAlt = down;
        else if (code == "AltRight")
            rightAlt = down;
        if (!down)
            return;
        KeyEvent key;
        key.kind = KeyEvent::Kind::KeyDown;
        key.key = PhysicalKeyFromDomCode(code);
        key.modifiers = Modifiers(raw.event);
        key.repeat = raw.event.repeat != 0;
        // The DOM names a character key by the character it types: one code point, where named
        // keys ("Enter", "ArrowUp", "Dead") have longer names.
        const std::string text = raw.event.key;
        const auto lead = static_cast<uint8_t>(text.empty() ? 0 : text[0]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const bool typesText = !text.empty() && text.size() == length;
        // A keypad key types its digit only with NumLock on.
        if (key.key >= PhysicalKey::Keypad0 && key.key <= PhysicalKey::KeypadPeriod)
            key.modifiers.numLock = typesText != key.modifiers.shift;
        // The browser keeps Ctrl-PgUp and Ctrl-PgDn for changing tabs: Alt with PgUp or PgDn,
        // which the program leaves unused, moves the cursor to those corners here.
        if ((key.key == PhysicalKey::PageUp || key.key == PhysicalKey::PageDown) && raw.event.altKey
            && !raw.event.ctrlKey) {
            key.modifiers.leftAlt = key.modifiers.rightAlt = false;
            key.modifiers.leftCtrl = true;
        }
        // AltGr reaches some systems' browsers as Ctrl and Alt together; a character it types
        // is typing, not a command.
        if (typesText && key.modifiers.Ctrl() && raw.event.altKey && !rightAlt) {
            key.modifiers.leftCtrl = key.modifiers.rightCtrl = key.modifiers.leftAlt = false;
            key.modifiers.rightAlt = true;
        }
        if (key.key == PhysicalKey::None)
            return;
        translator.Feed(key, keys);
        // The window system sends no text for a Ctrl combination; the browser names its key all
        // the same, and that is no typing.
        if (typesText && !(key.modifiers.Ctrl() && !raw.event.altKey)) {
            KeyEvent typed;
            typed.kind = KeyEvent::Kind::Text;
            typed.text = text;
            typed.modifiers = key.modifiers;
            translator.Feed(typed, keys);
        }
    }

    bool BrowserHost::Pump()
    {
        while (!pageTasks.empty()) {
            const std::function<void()> task = std::move(pageTasks.front());
            pageTasks.pop_front();
            task();
        }
        bool news = Present();
        while (!rawKeys.empty()) {
            const RawKey raw = rawKeys.front();
            rawKeys.pop_front();
            HandleKey(raw);
            news = true;
        }
        translator.Flush(keys);
        for (const DosKey& key : keys)
            KeyboardKeyArrives(key.extended, key.code, key.repeat, Now_ms());
        keys.clear();
        if (MouseAvailable()) {
            if (wheelNotches != 0) {
                MouseDriverWheel(wheelNotches);
                wheelNotches = 0;
                news = true;
            }
            if (moved) {
                MouseDriverMotion(pointerX, pointerY);
                moved = false;
                news = true;
            }
            // A click's release often arrives before the program looked: it waits until the
            // program has read the press.
            while (!PressUnseen() && !deferredButtons.empty()) {
                const int state = deferredButtons.front();
                deferredButtons.pop_front();
                if ((state & ~buttons) != 0)
                    PressArrives();
                buttons = state;
                MouseDriverButtons(buttons);
                news = true;
            }
        }
        return news;
    }

    bool BrowserHost::Present()
    {
        if (!open)
            return false;
        tracker.Collect();
        const int due = tracker.UntilDue_ms(Now_ms());
        if (due != 0)
            return false;
        PresentPalette now = CurrentPresentPalette();
        // The canvas takes bytes R, G, B, A: the palette's 0xAARRGGBB with red and blue swapped.
        for (uint32_t& colour : now)
            colour = (colour & 0xFF00FF00u) | ((colour >> 16) & 0xFFu) | ((colour & 0xFFu) << 16);
        if (now != palette) {
            palette = now;
            tracker.ShowAllAgain();
        }
        changes.clear();
        if (!tracker.Take(Now_ms(), changes))
            return false;
        const uint8_t* page = PagePixels(GetVisualPage());
        DirtyRect all;
        for (const DirtyRect& rect : changes) {
            auto* dst = reinterpret_cast<uint32_t*>(rgba.data()) + rect.y1 * kScreenWidth + rect.x1;
            ConvertPageRect(page, rect, palette, 1, 1, dst, kScreenWidth * 4);
            all = all.Empty() ? rect
                              : DirtyRect { std::min(all.x1, rect.x1), std::min(all.y1, rect.y1),
                                    std::max(all.x2, rect.x2), std::max(all.y2, rect.y2) };
        }
        if (!all.Empty())
            PutCanvasRect(rgba.data(), all.x1, all.y1, all.x2 - all.x1 + 1, all.y2 - all.y1 + 1);
        return true;
    }

    void BrowserHost::WaitForEvent(int wait_ms)
    {
        if (wait_ms == 0 && emscripten_get_now() - lastYield_ms < kLongestRun_ms)
            return;
        if (wait_ms < 0)
            NoteIdle(1);
        WaitForPageEvent(wait_ms);
        if (wait_ms < 0)
            NoteIdle(0);
        lastYield_ms = emscripten_get_now();
    }

} // namespace

void RunBetweenPolls(std::function<void()> task)
{
    pageTasks.push_back(std::move(task));
    WakeProgram();
}

int RunInBrowser(const RuntimeOptions& options, void (*body)())
{
    SetCommandLine(options.arguments);
    SetMouseDriverDisabled(options.noMouse);
    BrowserHost host(options);
    SetHost(&host);
    const int exitCode = RunProgramBody(body);
    SetHost(nullptr);
    return exitCode;
}

} // namespace kivrel

// A pointer event of the page: where it is, and the buttons held (1 left, 2 right).
extern "C" EMSCRIPTEN_KEEPALIVE void kivrel_pointer(double clientX, double clientY, int buttons)
{
    if (kivrel::listeningHost != nullptr)
        kivrel::listeningHost->OnPointer(clientX, clientY, buttons);
}
