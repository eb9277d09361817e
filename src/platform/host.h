// The seam between the emulated machine and whatever drives it.
//
// The device services (keyboard buffer, mouse driver, speaker, clock) and the graphics surface
// are the machine the editor runs on. A Host feeds that machine with input and shows its visual
// page: the SDL window and the web page do so for a person, the script runner for tests. The
// editor never talks to a Host; it only calls the DOS- and BGI-style services, which call the
// Host here.
//
// How to add a host a person uses (as the window and the page are):
// - derive it from LiveHost (devices/live_host.h), which answers Poll, WaitForKey and Delay
//   with the one loop both hosts run and plays sounds through a Speaker; the host writes Pump
//   (show the page, hand arrived input to the devices), its clock, when its page is next due
//   and how it sleeps, plus the display, pointer and clipboard members below;
// - give it a Speaker (devices/speaker.h) in a file of its own, made by a function its header
//   declares beside the Run function that runs the program with it (RunInWindow, RunInBrowser);
// - build it as a library of its own under platform/ (src/CMakeLists.txt: it alone includes
//   its system's headers), and call its Run function from a program in programs/.
// A host whose time and input are not a person's (the script runner) implements Host itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

enum class PollKind { Keyboard, Mouse };

// A picture of the program's own for the clipboard: colour indices 0..15, rows top first.
struct ClipboardPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;
};

class Host {
public:
    virtual ~Host() = default;

    // InitGraph asks for a display; false means graphics cannot start.
    virtual bool OpenDisplay() = 0;
    virtual void CloseDisplay() = 0;

    // The program looked for input without waiting (KeyPressed, mouse function 3). The host
    // delivers whatever input has arrived into the keyboard buffer and the mouse driver.
    virtual void Poll(PollKind kind) = 0;
    // The program cannot go on until a key is in the buffer (ReadKey on an empty buffer).
    // Returns once a key was pushed, or ends the program.
    virtual void WaitForKey() = 0;

    virtual void Delay(int ms) = 0;
    virtual uint64_t Now_ms() = 0;

    virtual void Sound(int hz) = 0;
    virtual void NoSound() = 0;
    virtual void Click() = 0;

    // Whether a mouse can be installed at all.
    virtual bool MouseAvailable() = 0;
    // Mouse function 4 moved the driver's position; a real pointer follows it.
    virtual void WarpPointer(int x, int y) = 0;
    // Mouse functions 7 and 8 changed the driver's range.
    virtual void ConfinePointer(int xMin, int xMax, int yMin, int yMax) = 0;
    // While `keep` holds, the real pointer cannot leave the window (a picture larger than the
    // screen is pushed by moving past its edge); hosts without a window ignore it.
    virtual void KeepPointerInWindow(bool /*keep*/) { }
    // The program's title for its window changed; hosts without a window ignore it.
    virtual void SetCaption(const std::string& /*text*/) { }

    // The desktop's clipboard, for pictures. The program offers one of its own (colour indices,
    // shown in the graphics palette); a host with a clipboard owns it from then on and hands
    // the picture to other programs that ask, as a PNG. Hosts without one ignore it.
    virtual void OfferClipboardPicture(const ClipboardPicture& /*picture*/) { }
    // A picture another program put on the clipboard after the program's last offer (or at any
    // time, when it offered none), as the bytes of a PNG; false when there is none, or when
    // the clipboard holds the program's own picture or something that is no picture.
    virtual bool NewerClipboardPicture(std::vector<uint8_t>& /*png*/) { return false; }

    // What is typed goes into a text entry over the screen's rectangle (x1, y1) to (x2, y2);
    // with x2 < x1 into none any more. A host whose keyboard comes up only for a text field
    // puts one there; the others ignore it.
    virtual void TextEntryAt(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) { }
};

// The host in force. Before SetHost, a silent host with no input is used: it has a display,
// no mouse, and ends the program (exit code 0) when a key is waited for.
Host& CurrentHost();
void SetHost(Host* host); // nullptr puts the silent host back

} // namespace kivrel
