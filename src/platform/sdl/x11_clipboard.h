// The desktop's clipboard on X11 for pictures, which SDL2 does not carry (it holds text only).
//
// The editor's window owns the CLIPBOARD selection once the program offers a picture, and
// answers other programs itself: TARGETS, TIMESTAMP and image/png. Taking a picture asks the
// selection's owner for image/png and waits for it (a few seconds at most), taking large ones in
// the incremental (INCR) transfer. Xlib is the one SDL's X11 driver loaded: its functions are
// looked up, not linked, so a desktop without X11 (Wayland without XWayland) goes without.
#pragma once

#include "platform/host.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kivrel {

class X11Clipboard {
public:
    X11Clipboard();
    ~X11Clipboard();
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    // Ties the clipboard to the window; false (and nothing done) when it is no X11 window.
    bool Open(SDL_Window* window);
    void Close();

    // Owns the CLIPBOARD with the picture as a PNG.
    void Offer(const ClipboardPicture& picture);
    // Another program's image/png, when another program owns the CLIPBOARD now.
    bool NewerPicture(std::vector<uint8_t>& png);
    // An X event SDL passed on (SDL_SYSWMEVENT): requests for what the window owns, and the
    // news that another program took the selection.
    void HandleEvent(const SDL_SysWMmsg& message);

private:
    struct Xlib;
    std::unique_ptr<Xlib> x;
};

} // namespace kivrel
