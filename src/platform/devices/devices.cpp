// Device services: keyboard buffer, speaker, mouse driver, command line and the program's end.
#include "platform/devices.h"

#include "platform/dos.h"
#include "platform/host.h"
#include "platform/keys.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kivrel {

namespace {

    // --- Keyboard ---
    struct BufferedKey {
        bool extended = false;
        uint8_t code = 0;
    };
    std::deque<BufferedKey> keyboardBuffer;
    // The scan code of an extended key whose leading 0 ReadKey has already answered.
    int pendingScanCode = -1;
    bool lostKeyClicked = false;
    uint64_t lastLostKeyClick_ms = 0;
    bool closeRequested = false;
    // The program quits on F10.
    constexpr uint8_t kQuitScanCode = kScanF10;

    // --- Mouse driver ---
    MouseDriverState mouse;
    bool mouseDisabled = false;

    // --- Command line ---
    std::string programName = "kivrel";
    std::vector<std::string> commandLine;
    std::string programDirectory; // empty: ask the system
    std::string startDirectory;

    // --- Program end ---
    ExitProc exitProc = nullptr;
    // How deeply Halt/RunError are nested (an exit procedure that stops the program again).
    int haltDepth = 0;
    // An exit procedure that keeps installing itself would loop for ever; past this many calls
    // in one end the chain is abandoned.
    constexpr int kMaxExitProcCalls = 1000;
    // Nested stops beyond this depth skip the chain and end at once.
    constexpr int kMaxHaltDepth = 8;

    void ClampMouseIntoRange()
    {
        mouse.x = std::clamp(mouse.x, mouse.xMin, mouse.xMax);
        mouse.y = std::clamp(mouse.y, mouse.yMin, mouse.yMax);
    }

    void RunExitChain()
    {
        if (haltDepth > kMaxHaltDepth)
            return;
        for (int calls = 0; exitProc != nullptr && calls < kMaxExitProcCalls; ++calls) {
            ExitProc proc = std::exchange(exitProc, nullptr);
            proc();
        }
        exitProc = nullptr;
    }

    // Leaves haltDepth as it was on every way out of Halt/RunError, exceptions included.
    struct HaltDepthScope {
        HaltDepthScope() { ++haltDepth; }
        ~HaltDepthScope() { --haltDepth; }
        HaltDepthScope(const HaltDepthScope&) = delete;
        HaltDepthScope& operator=(const HaltDepthScope&) = delete;
    };

    bool IsRegularFile(const std::string& path)
    {
        struct stat info { };
        return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

} // namespace

void ResetDeviceState()
{
    keyboardBuffer.clear();
    pendingScanCode = -1;
    lostKeyClicked = false;
    lastLostKeyClick_ms = 0;
    closeRequested = false;
    mouse = MouseDriverState {};
    mouseDisabled = false;
    programName = "kivrel";
    commandLine.clear();
    programDirectory.clear();
    startDirectory.clear();
    exitProc = nullptr;
    haltDepth = 0;
    ResetDesktopInput();
}

// --- Keyboard -------------------------------------------------------------------------------

bool KeyPressed()
{
    CurrentHost().Poll(PollKind::Keyboard);
    return !KeyboardBufferEmpty();
}

uint8_t ReadKey()
{
    if (pendingScanCode >= 0)
        return static_cast<uint8_t>(std::exchange(pendingScanCode, -1));
    while (keyboardBuffer.empty())
        CurrentHost().WaitForKey();
    const BufferedKey key = keyboardBuffer.front();
    keyboardBuffer.pop_front();
    if (!key.extended)
        return key.code;
    pendingScanCode = key.code;
    return 0;
}

bool KeyboardKeyArrives(bool extended, uint8_t code, bool repeat, uint64_t now_ms)
{
    if (repeat && !KeyboardBufferEmpty())
        return false;
    if (keyboardBuffer.size() >= static_cast<size_t>(kKeyboardBufferKeys)) {
        if (!lostKeyClicked || now_ms - lastLostKeyClick_ms >= kLostKeyClickInterval_ms) {
            lostKeyClicked = true;
            lastLostKeyClick_ms = now_ms;
            CurrentHost().Click();
        }
        return false;
    }
    keyboardBuffer.push_back({ extended, code });
    return true;
}

bool KeyboardPushPlain(uint8_t code)
{
    if (keyboardBuffer.size() >= static_cast<size_t>(kKeyboardBufferKeys))
        return false;
    keyboardBuffer.push_back({ false, code });
    return true;
}

bool KeyboardPushExtended(uint8_t scanCode)
{
    if (keyboardBuffer.size() >= static_cast<size_t>(kKeyboardBufferKeys))
        return false;
    keyboardBuffer.push_back({ true, scanCode });
    return true;
}

bool KeyboardBufferEmpty() { return pendingScanCode < 0 && keyboardBuffer.empty(); }

void KeyboardCloseRequest()
{
    // One place beyond the buffer's own keeps the request from being lost, however many come.
    if (keyboardBuffer.size() <= static_cast<size_t>(kKeyboardBufferKeys))
        keyboardBuffer.push_back({ true, kQuitScanCode });
    closeRequested = true;
}

bool TakeCloseRequest() { return std::exchange(closeRequested, false); }

// --- Speaker and clock ----------------------------------------------------------------------

void Sound(int hertz) { CurrentHost().Sound(hertz); }

void NoSound() { CurrentHost().NoSound(); }

void Delay(int milliseconds)
{
    if (milliseconds > 0)
        CurrentHost().Delay(milliseconds);
}

void SpeakerClick() { CurrentHost().Click(); }

uint64_t ClockMs() { return CurrentHost().Now_ms(); }

// --- Mouse driver ---------------------------------------------------------------------------

bool MouseDriverInstalled() { return !mouseDisabled && CurrentHost().MouseAvailable(); }

void SetMouseDriverDisabled(bool disabled) { mouseDisabled = disabled; }

int MouseFn0Reset()
{
    if (!MouseDriverInstalled()) {
        mouse.installed = false;
        return 0;
    }
    // A reset puts the driver back to its power-on state: pointer in the middle of the
    // screen, no buttons, the whole screen as range.
    mouse = MouseDriverState {};
    mouse.installed = true;
    mouse.x = 320;
    mouse.y = 175;
    CurrentHost().ConfinePointer(mouse.xMin, mouse.xMax, mouse.yMin, mouse.yMax);
    CurrentHost().WarpPointer(mouse.x, mouse.y);
    return -1;
}

void MouseFn3GetState(int& buttons, int& x, int& y)
{
    CurrentHost().Poll(PollKind::Mouse);
    buttons = mouse.buttons;
    x = mouse.x;
    y = mouse.y;
}

void MouseFn4SetPosition(int x, int y)
{
    mouse.x = x;
    mouse.y = y;
    ClampMouseIntoRange();
    CurrentHost().WarpPointer(mouse.x, mouse.y);
}

void MouseFn7HorizontalRange(int xMin, int xMax)
{
    if (xMin > xMax)
        std::swap(xMin, xMax);
    mouse.xMin = xMin;
    mouse.xMax = xMax;
    ClampMouseIntoRange();
    CurrentHost().ConfinePointer(mouse.xMin, mouse.xMax, mouse.yMin, mouse.yMax);
}

void MouseFn8VerticalRange(int yMin, int yMax)
{
    if (yMin > yMax)
        std::swap(yMin, yMax);
    mouse.yMin = yMin;
    mouse.yMax = yMax;
    ClampMouseIntoRange();
    CurrentHost().ConfinePointer(mouse.xMin, mouse.xMax, mouse.yMin, mouse.yMax);
}

void MouseKeepInWindow(bool keep) { CurrentHost().KeepPointerInWindow(keep); }

void MouseDriverMotion(int x, int y)
{
    mouse.x = x;
    mouse.y = y;
    ClampMouseIntoRange();
}

void MouseDriverButtons(int buttons, int clicks)
{
    buttons &= 3;
    if (mouse.buttons == 0 && buttons != 0) {
        const uint64_t now = CurrentHost().Now_ms();
        if (clicks <= 0) {
            const bool continues = mouse.clicks > 0 && now - mouse.press_ms <= kDoubleClickTime_ms
                && std::abs(mouse.x - mouse.pressX) <= kDoubleClickDistance
                && std::abs(mouse.y - mouse.pressY) <= kDoubleClickDistance;
            clicks = continues ? mouse.clicks + 1 : 1;
        }
        mouse.clicks = clicks;
        mouse.press_ms = now;
        mouse.pressX = mouse.x;
        mouse.pressY = mouse.y;
    }
    mouse.buttons = buttons;
}

int MouseClickCount() { return mouse.clicks; }

const MouseDriverState& MouseDriver() { return mouse; }

// --- Window ------------------------------------------------------------------------------------

void SetWindowCaption(const std::string& text) { CurrentHost().SetCaption(text); }

void ClipboardOffer(int width, int height, const std::vector<uint8_t>& indices)
{
    CurrentHost().OfferClipboardPicture({ width, height, indices });
}

bool ClipboardNewerPicture(std::vector<uint8_t>& png)
{
    png.clear();
    return CurrentHost().NewerClipboardPicture(png) && !png.empty();
}

namespace {

    struct EntryArea {
        int x1, y1, x2, y2;
    };
    std::vector<EntryArea> textEntries;

} // namespace

TextEntryShown::TextEntryShown(int x1, int y1, int x2, int y2)
{
    textEntries.push_back({ x1, y1, x2, y2 });
    CurrentHost().TextEntryAt(x1, y1, x2, y2);
}

TextEntryShown::~TextEntryShown()
{
    textEntries.pop_back();
    if (textEntries.empty()) {
        CurrentHost().TextEntryAt(0, 0, -1, -1);
        return;
    }
    const EntryArea& area = textEntries.back();
    CurrentHost().TextEntryAt(area.x1, area.y1, area.x2, area.y2);
}

// --- Command line and environment -----------------------------------------------------------

void SetProgramName(const std::string& name) { programName = name; }

void SetCommandLine(const std::vector<std::string>& arguments)
{
    commandLine.clear();
    for (const std::string& argument : arguments) {
        if (argument.rfind("--", 0) != 0)
            commandLine.push_back(argument);
    }
}

int ParamCount() { return static_cast<int>(commandLine.size()); }

std::string ParamStr(int index)
{
    if (index == 0)
        return programName;
    if (index < 0 || index > ParamCount())
        return "";
    return commandLine[static_cast<size_t>(index - 1)];
}

std::string ProgramDirectory()
{
    if (!programDirectory.empty())
        return programDirectory;
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return "";
    const std::string path(buffer.data(), size_t(length));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SetProgramDirectory(const std::string& directory) { programDirectory = directory; }

void SetStartDirectory(const std::string& directory) { startDirectory = directory; }
const std::string& StartDirectory() { return startDirectory; }

std::string GetEnv(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? value : "";
}

std::string FSearch(const std::string& name, const std::string& dirList)
{
    if (name.empty())
        return "";
    if (IsRegularFile(name))
        return name;
    size_t start = 0;
    while (start <= dirList.size()) {
        size_t end = dirList.find(';', start);
        if (end == std::string::npos)
            end = dirList.size();
        std::string dir = dirList.substr(start, end - start);
        if (!dir.empty()) {
            std::string path = std::move(dir);
            if (path.back() != '/')
                path += '/';
            path += name;
            if (IsRegularFile(path))
                return path;
        }
        start = end + 1;
    }
    return "";
}

// --- Program end ----------------------------------------------------------------------------

ExitProc GetExitProc() { return exitProc; }

void SetExitProc(ExitProc proc) { exitProc = proc; }

void Halt(int exitCode)
{
    HaltDepthScope scope;
    RunExitChain();
    throw ProgramHalt { exitCode };
}

void RunError(int errorCode)
{
    {
        HaltDepthScope scope;
        RunExitChain();
    }
    std::fprintf(stderr, "Runtime error %d: %s.\n", errorCode, DosErrorText(errorCode).c_str());
    std::fflush(stderr);
    throw ProgramHalt { errorCode };
}

void Guard(int dosResult)
{
    if (dosResult != 0)
        RunError(dosResult);
}

int RunProgramBody(void (*body)())
{
    haltDepth = 0;
    try {
        try {
            body();
            Halt(0);
        } catch (const std::bad_alloc&) {
            // A failed heap allocation is a run-time error like any other: the machine is put
            // back before the program ends.
            RunError(kHeapOverflow);
        }
    } catch (const ProgramHalt& halt) {
        return halt.exitCode;
    }
}

} // namespace kivrel
