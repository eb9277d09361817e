// SDL ends its wait for events by sending a message to one of the program's windows over a second
// X connection. When the window is destroyed before the X server takes that message from the
// other connection (the program quits right after a key woke it), the server answers BadWindow,
// and Xlib's default handler for errors ends the program with exit code 1: a Quit the user
// confirmed would look like a crash. That one error means only that a wake-up came too late, so
// it is passed over; every other error goes to the handler that was in place.
#include "platform/sdl/sdl_internal.h"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>
#define KIVREL_HAVE_XLIB_HEADERS 1
#endif

namespace kivrel {

#ifdef KIVREL_HAVE_XLIB_HEADERS

namespace {

    XErrorHandler previousHandler = nullptr;

    int PassOverLateWakeUps(Display* display, XErrorEvent* error)
    {
        if (error->error_code == BadWindow && error->request_code == X_SendEvent)
            return 0;
        return previousHandler != nullptr ? previousHandler(display, error) : 0;
    }

} // namespace

void PassOverLateX11WakeUps()
{
    // Before SDL starts: its X11 driver keeps the handler it finds and puts it back when it
    // closes its connections, which is when such an error is read. Xlib is loaded here only
    // where it is installed (SDL would load it to try its X11 driver first); nothing links it.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY);
    if (xlib == nullptr)
        return;
    using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
    const auto setErrorHandler = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
    if (setErrorHandler != nullptr && previousHandler == nullptr)
        previousHandler = setErrorHandler(PassOverLateWakeUps);
}

#else

// Built without Xlib's headers: SDL's X11 driver, if any, keeps Xlib's own handler.
void PassOverLateX11WakeUps() { }

#endif

} // namespace kivrel
