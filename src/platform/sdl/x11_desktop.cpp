// Whether a window manager looks after the program's window. Full screen is a request to the
// window manager; on an X server without one nobody answers it, and the window keeps its place
// and size while SDL already draws for the whole screen.
#include "platform/sdl/sdl_internal.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xlib.h>)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#define KIVREL_HAVE_XLIB_HEADERS 1
#endif

namespace kivrel {

#ifdef KIVREL_HAVE_XLIB_HEADERS

bool WindowManagerRuns(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return true;
    // SDL's X11 driver has loaded Xlib already; its functions are looked up, not linked.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr)
        return true;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetWindowProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
        unsigned long*, unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    const auto internAtom = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
    const auto getProperty = reinterpret_cast<GetWindowProperty>(dlsym(xlib, "XGetWindowProperty"));
    const auto freeData = reinterpret_cast<Free>(dlsym(xlib, "XFree"));
    bool runs = true;
    if (internAtom != nullptr && getProperty != nullptr && freeData != nullptr) {
        // A window manager of today names its check window on the root window.
        Display* display = info.info.x11.display;
        const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (check == None)
            runs = false;
        else if (getProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                     &type, &format, &count, &after, &data)
            == Success)
            runs = type == XA_WINDOW && count == 1;
        if (data != nullptr)
            freeData(data);
    }
    dlclose(xlib);
    return runs;
}

#else

bool WindowManagerRuns(SDL_Window*) { return true; }

#endif

} // namespace kivrel
