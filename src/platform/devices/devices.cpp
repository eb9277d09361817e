// Device services: keyboard buffer, speaker, mouse driver, command line and the program's end.
#include "platform/devices.h"

#include "platform/host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <sys/stat.h>
#include <utility>

namespace kivrel {

namespace {

    // --- Keyboard ---
    std::deque<uint8_t> keyboardBuffer;

    // --- Mouse driver ---
    MouseDriverState mouse;
    bool mouseDisabled = false;

    // --- Command line ---
    std::string programName = "kivrel";
    std::vector<std::string> commandLine;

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
    mouse = MouseDriverState {};
    mouseDisabled = false;
    programName = "kivrel";
    commandLine.clear();
    exitProc = nullptr;
    haltDepth = 0;
}

// --- Keyboard -------------------------------------------------------------------------------

bool KeyPressed()
{
    CurrentHost().Poll(PollKind::Keyboard);
    return !keyboardBuffer.empty();
}

uint8_t ReadKey()
{
    while (keyboardBuffer.empty())
        CurrentHost().WaitForKey();
    uint8_t code = keyboardBuffer.front();
    keyboardBuffer.pop_front();
    return code;
}

void KeyboardPushPlain(uint8_t code) { keyboardBuffer.push_back(code); }

void KeyboardPushExtended(uint8_t scanCode)
{
    keyboardBuffer.push_back(0);
    keyboardBuffer.push_back(scanCode);
}

bool KeyboardBufferEmpty() { return keyboardBuffer.empty(); }

// --- Speaker and clock ----------------------------------------------------------------------

void Sound(int hertz) { CurrentHost().Sound(hertz); }

void NoSound() { CurrentHost().NoSound(); }

void Delay(int milliseconds)
{
    if (milliseconds > 0)
        CurrentHost().Delay(milliseconds);
}

void SpeakerClick() { CurrentHost().Click(); }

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

void MouseDriverMotion(int x, int y)
{
    mouse.x = x;
    mouse.y = y;
    ClampMouseIntoRange();
}

void MouseDriverButtons(int buttons) { mouse.buttons = buttons & 3; }

const MouseDriverState& MouseDriver() { return mouse; }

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
            std::string path = dir.back() == '/' ? dir + name : dir + "/" + name;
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
        body();
        Halt(0);
    } catch (const ProgramHalt& halt) {
        return halt.exitCode;
    }
}

std::string DosErrorText(int code)
{
    switch (code) {
    case 1:
        return "Invalid function number";
    case 2:
        return "File not found";
    case 3:
        return "Path not found";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 6:
        return "Invalid file handle";
    case 12:
        return "Invalid file access code";
    case 15:
        return "Invalid drive number";
    case 100:
        return "Disk read error";
    case 101:
        return "Disk write error";
    case 102:
        return "File not assigned";
    case 103:
        return "File not open";
    case 104:
        return "File not open for input";
    case 105:
        return "File not open for output";
    case 151:
        return "Unknown unit";
    case 152:
        return "Printer not ready";
    case 153:
        return "Unknown command";
    case 154:
        return "CRC error in data";
    case 156:
        return "Disk seek";
    case 158:
        return "Sector not found";
    case 159:
        return "Printer out of paper";
    case 160:
        return "Device write fault";
    case 161:
        return "Device read fault";
    case 162:
        return "Hardware failure";
    default:
        return "Unknown";
    }
}

} // namespace kivrel
