// Device services in the manner of DOS and its BIOS: keyboard buffer with extended codes,
// PC speaker, the interrupt 33h mouse driver, the command line and environment, and the
// program's end through a chain of exit procedures.
//
// Each group keeps program-wide state; ResetDeviceState() puts all of it back to the state of a
// freshly started machine, so every test starts clean.
#pragma once

#include "platform/dos_codes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

void ResetDeviceState();

// --- Keyboard (BIOS interrupt 16h) ---------------------------------------------------------
// A plain key is one code; an extended key is 0 followed by its scan code.
bool KeyPressed();
uint8_t ReadKey();

// The buffer holds 15 keys, as the machine's did; an extended key takes one place. A key that
// arrives at a full buffer is lost.
constexpr int kKeyboardBufferKeys = 15;
// The click for lost keys sounds at most this often, however fast keys arrive.
constexpr uint64_t kLostKeyClickInterval_ms = 100;

// Hosts put keys into the buffer. `repeat` marks a key the keyboard's auto-repeat made: it is
// taken only into an empty buffer, so a key held down never builds a backlog the program would
// work through long after it was let go. A key lost at a full buffer makes the short click the
// machine made, timed by the host's clock `now_ms`. Answers whether the key was taken.
bool KeyboardKeyArrives(bool extended, uint8_t code, bool repeat, uint64_t now_ms);
// A typed key without the click (scripts and tests). Answers whether it was taken.
bool KeyboardPushPlain(uint8_t code);
bool KeyboardPushExtended(uint8_t scanCode);
bool KeyboardBufferEmpty();

// The window's close button reaches the program as its Quit key (F10), taken even into a full
// buffer. The request is also remembered until TakeCloseRequest, so that a wait which drops
// whatever key it gets (the title screen) can hand it on.
void KeyboardCloseRequest();
// Whether a close request arrived since the start or the last call.
bool TakeCloseRequest();

// --- Speaker and clock ---------------------------------------------------------------------
void Sound(int hertz);
void NoSound();
void Delay(int milliseconds);
// Clears and sets the speaker bits of port 61h: one short tick.
void SpeakerClick();
// The machine's timer in milliseconds from a start of the host's choosing: the window's real
// clock, a script's virtual one. What seeds anything the program shuffles.
uint64_t ClockMs();

// --- Mouse driver (interrupt 33h), by function number ---------------------------------------
struct MouseDriverState {
    bool installed = false; // function 0 found a mouse
    int x = 0, y = 0;
    int buttons = 0; // bit 0 left, bit 1 right
    int xMin = 0, xMax = 639, yMin = 0, yMax = 349;
    // The latest press: how many presses in a row it made (2 for the second press of a double
    // click; 0 before any press), when and where it came.
    int clicks = 0;
    uint64_t press_ms = 0;
    int pressX = 0, pressY = 0;
};
// A press continues a double (or longer) click when it comes within this time of the press
// before, at the same place give or take this many pixels either way: the usual desktop
// defaults, for hosts that cannot ask the desktop.
constexpr uint64_t kDoubleClickTime_ms = 500;
constexpr int kDoubleClickDistance = 4;
// Whether a driver is present at all (interrupt vector set): false with --no-mouse.
bool MouseDriverInstalled();
void SetMouseDriverDisabled(bool disabled);
int MouseFn0Reset(); // -1 when a mouse is present, else 0
void MouseFn3GetState(int& buttons, int& x, int& y);
void MouseFn4SetPosition(int x, int y);
void MouseFn7HorizontalRange(int xMin, int xMax);
void MouseFn8VerticalRange(int yMin, int yMax);
// Keeps the desktop's pointer inside the window (or lets it go again), so that moving on past
// the window's edge keeps reaching the program; nothing changes for the driver itself.
void MouseKeepInWindow(bool keep);
// Hosts move the mouse; the position is clamped to the driver's range.
void MouseDriverMotion(int x, int y);
// Hosts set the buttons held. For a new press, `clicks` is how many presses in a row it makes as
// the desktop counts them (its own double-click time and distance); 0 lets the driver count by
// the defaults above, on the host's clock.
void MouseDriverButtons(int buttons, int clicks = 0);
// How many presses in a row the latest press made: 1 for a single click, 2 for the second
// press of a double click, and so on; 0 before any press.
int MouseClickCount();
const MouseDriverState& MouseDriver();

// --- Mouse wheel (the wheel extension of mouse function 3) -----------------------------------
// Notches turned since the last read, positive towards the user (scrolling down), negative away
// from the user; reading clears the counter.
int MouseWheelCounter();
// Hosts add the notches turned.
void MouseDriverWheel(int notches);
// Clears the wheel counter and the dropped files (part of ResetDeviceState).
void ResetDesktopInput();

// --- Files dropped on the window -------------------------------------------------------------
// The host paths of files dropped on the window, oldest first, kept until the program takes
// them (at most 64 wait; later ones are not kept). Hosts add one path for each file dropped;
// TakeDroppedFile answers false when none waits.
void FileDropArrives(const std::string& hostPath);
bool TakeDroppedFile(std::string& hostPath);
// How many dropped files wait.
int DroppedFilesWaiting();

// --- The desktop's clipboard -----------------------------------------------------------------
// Offers a picture of colour indices (rows top first) to other programs, in place of whatever
// the clipboard held; it goes out as a PNG in the graphics palette's colours.
void ClipboardOffer(int width, int height, const std::vector<uint8_t>& indices);
// The PNG bytes of a picture another program put on the clipboard after the last offer; false
// when there is none (the clipboard still holds ours, or no picture at all, or no clipboard).
bool ClipboardNewerPicture(std::vector<uint8_t>& png);

// --- Window ------------------------------------------------------------------------------------
// The title of the program's window (in a window; nothing otherwise).
void SetWindowCaption(const std::string& text);

// While one lives, what is typed goes into a text entry over this rectangle of the screen, so
// that a host whose keyboard comes up only for a text field (a touch screen) can put one there.
// They nest: the newest counts, and the one before counts again when it ends.
class TextEntryShown {
public:
    TextEntryShown(int x1, int y1, int x2, int y2);
    ~TextEntryShown();
    TextEntryShown(const TextEntryShown&) = delete;
    TextEntryShown& operator=(const TextEntryShown&) = delete;
};

// --- Command line and environment -----------------------------------------------------------
// The arguments after the program name; options beginning with "--" belong to the runtime and
// are left out.
void SetCommandLine(const std::vector<std::string>& arguments);
void SetProgramName(const std::string& name); // what ParamStr(0) answers; "kivrel" by default
int ParamCount();
std::string ParamStr(int index); // 0 is the program name
// The directory holding the running program's file, its links resolved, where the program finds
// the data installed beside it; empty when the system does not tell.
std::string ProgramDirectory();
// Stands the program in another directory (for tests); an empty text asks the system again.
void SetProgramDirectory(const std::string& directory);
// The current directory, with its drive, when the program started: the program goes back there
// at its end and looks there last for its help file, wherever its dialogs have moved the
// current directory since. Empty until the program records it.
void SetStartDirectory(const std::string& directory);
const std::string& StartDirectory();
std::string GetEnv(const std::string& name);
// Looks for a file in the current directory, then in each directory of a list separated by
// semicolons; answers the path found or an empty text.
std::string FSearch(const std::string& name, const std::string& dirList);

// --- Program end ----------------------------------------------------------------------------
using ExitProc = void (*)();
ExitProc GetExitProc();
void SetExitProc(ExitProc proc);

// Thrown by Halt and RunError after the exit procedures ran, caught by RunProgramBody.
struct ProgramHalt {
    int exitCode;
};

// Runs the exit procedures, then ends the program with the code.
[[noreturn]] void Halt(int exitCode);
// Runs the exit procedures, prints "Runtime error N" and the error's text on standard error,
// then ends the program with exit code N.
[[noreturn]] void RunError(int errorCode);
// Calls RunError when a guarded DOS operation answered an error code other than 0.
void Guard(int dosResult);
// Runs the program's body; a body that returns normally ends as Halt(0), one whose allocation
// fails as RunError(kHeapOverflow). Answers the exit code.
int RunProgramBody(void (*body)());

} // namespace kivrel
