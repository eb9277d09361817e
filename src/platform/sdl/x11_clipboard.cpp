#include "platform/sdl/x11_clipboard.h"

#include "platform/graphics.h"
#include "platform/present/png.h"

#include <SDL_syswm.h>

#include <array>
#include <string>

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xlib.h>)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>
#define KIVREL_HAVE_XLIB_HEADERS 1
#endif

namespace kivrel {

#ifdef KIVREL_HAVE_XLIB_HEADERS

namespace {

    // How long another program may take to hand a picture over, in all and between two pieces
    // of an incremental transfer.
    constexpr int kAnswerWait_ms = 3000;
    // A picture the import could take is far smaller; more is not taken.
    constexpr size_t kMaxPictureBytes = size_t(64) << 20;

} // namespace

// The Xlib functions used, looked up in the library SDL loaded.
struct X11Clipboard::Xlib {
    void* library = nullptr;
    Atom (*InternAtom)(Display*, const char*, Bool) = nullptr;
    int (*SetSelectionOwner)(Display*, Atom, Window, Time) = nullptr;
    Window (*GetSelectionOwner)(Display*, Atom) = nullptr;
    int (*ConvertSelection)(Display*, Atom, Atom, Atom, Window, Time) = nullptr;
    int (*GetWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
        unsigned long*, unsigned long*, unsigned char**)
        = nullptr;
    int (*ChangeProperty)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int)
        = nullptr;
    int (*DeleteProperty)(Display*, Window, Atom) = nullptr;
    Status (*SendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    Bool (*CheckIfEvent)(Display*, XEvent*, Bool (*)(Display*, XEvent*, XPointer), XPointer)
        = nullptr;
    int (*Flush)(Display*) = nullptr;
    int (*Free)(void*) = nullptr;
    int (*ConnectionFd)(Display*) = nullptr;
    long (*MaxRequestSize)(Display*) = nullptr;
    int (*SelectInput)(Display*, Window, long) = nullptr;
    Status (*GetWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;

    Display* display = nullptr;
    Window window = 0;
    Atom clipboard = None, targets = None, timestamp = None, png = None, incr = None,
         transfer = None;
    bool owned = false;
    Time ownedSince = CurrentTime;
    std::vector<uint8_t> offered; // the PNG we own the selection with

    template <typename F> bool Find(F& function, const char* name)
    {
        function = reinterpret_cast<F>(dlsym(library, name));
        return function != nullptr;
    }

    bool Load()
    {
        library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        return library != nullptr && Find(InternAtom, "XInternAtom")
            && Find(SetSelectionOwner, "XSetSelectionOwner")
            && Find(GetSelectionOwner, "XGetSelectionOwner")
            && Find(ConvertSelection, "XConvertSelection")
            && Find(GetWindowProperty, "XGetWindowProperty")
            && Find(ChangeProperty, "XChangeProperty") && Find(DeleteProperty, "XDeleteProperty")
            && Find(SendEvent, "XSendEvent") && Find(CheckIfEvent, "XCheckIfEvent")
            && Find(Flush, "XFlush") && Find(Free, "XFree")
            && Find(ConnectionFd, "XConnectionNumber") && Find(MaxRequestSize, "XMaxRequestSize")
            && Find(SelectInput, "XSelectInput")
            && Find(GetWindowAttributes, "XGetWindowAttributes");
    }

    // Waits for an event the predicate picks, at most kAnswerWait_ms; the events it passes by
    // stay queued for SDL.
    bool WaitFor(XEvent& event, Bool (*pick)(Display*, XEvent*, XPointer), XPointer argument)
    {
        const uint64_t end = SDL_GetTicks64() + kAnswerWait_ms;
        for (;;) {
            if (CheckIfEvent(display, &event, pick, argument))
                return true;
            const uint64_t now = SDL_GetTicks64();
            if (now >= end)
                return false;
            pollfd connection { ConnectionFd(display), POLLIN, 0 };
            poll(&connection, 1, static_cast<int>(end - now));
        }
    }

    // Reads and deletes the transfer property: its type and bytes.
    bool TakeProperty(Atom& type, std::vector<uint8_t>& bytes)
    {
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (GetWindowProperty(display, window, transfer, 0, long(kMaxPictureBytes / 4), True,
                AnyPropertyType, &type, &format, &count, &after, &data)
            != Success)
            return false;
        const size_t unit = format == 32 ? sizeof(long) : size_t(format / 8);
        if (data != nullptr) {
            bytes.assign(data, data + count * unit);
            Free(data);
        }
        return after == 0;
    }

    // An incremental transfer: each piece comes as a new value of the property, which deleting
    // asks for the next; an empty piece ends it.
    bool TakeIncrementally(std::vector<uint8_t>& picture)
    {
        picture.clear();
        auto newValue = [](Display*, XEvent* event, XPointer self) -> Bool {
            const auto* clip = reinterpret_cast<const Xlib*>(self);
            return event->type == PropertyNotify && event->xproperty.window == clip->window
                && event->xproperty.atom == clip->transfer
                && event->xproperty.state == PropertyNewValue;
        };
        for (;;) {
            XEvent event;
            if (!WaitFor(event, newValue, reinterpret_cast<XPointer>(this)))
                return false;
            Atom type = None;
            std::vector<uint8_t> piece;
            if (!TakeProperty(type, piece))
                return false;
            // The news of an earlier value (the INCR itself) may come after it was taken: no
            // property stands there then, and the piece is still to come.
            if (type == None)
                continue;
            if (piece.empty())
                return type == png;
            if (picture.size() + piece.size() > kMaxPictureBytes)
                return false;
            picture.insert(picture.end(), piece.begin(), piece.end());
        }
    }

    void Answer(const XSelectionRequestEvent& request)
    {
        XEvent reply {};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        // Old clients name no property: the target's name stands for it.
        const Atom property = request.property != None ? request.property : request.target;
        const bool ours = owned && request.selection == clipboard;
        // The picture goes in one piece: a tile-sized PNG is far below any server's limit.
        const size_t limit = size_t(MaxRequestSize(display)) * 4 - 100;
        if (ours && request.target == targets) {
            const std::array<Atom, 3> list { targets, timestamp, png };
            ChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
            reply.xselection.property = property;
        } else if (ours && request.target == timestamp) {
            const long time = long(ownedSince);
            ChangeProperty(display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                reinterpret_cast<const unsigned char*>(&time), 1);
            reply.xselection.property = property;
        } else if (ours && request.target == png && offered.size() <= limit) {
            ChangeProperty(display, request.requestor, property, png, 8, PropModeReplace,
                offered.data(), int(offered.size()));
            reply.xselection.property = property;
        }
        SendEvent(display, request.requestor, False, 0, &reply);
        Flush(display);
    }
};

X11Clipboard::X11Clipboard() = default;

X11Clipboard::~X11Clipboard() { Close(); }

bool X11Clipboard::Open(SDL_Window* window)
{
    Close();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    auto xlib = std::make_unique<Xlib>();
    if (!xlib->Load()) {
        if (xlib->library != nullptr)
            dlclose(xlib->library);
        return false;
    }
    xlib->display = info.info.x11.display;
    xlib->window = info.info.x11.window;
    Display* display = xlib->display;
    xlib->clipboard = xlib->InternAtom(display, "CLIPBOARD", False);
    xlib->targets = xlib->InternAtom(display, "TARGETS", False);
    xlib->timestamp = xlib->InternAtom(display, "TIMESTAMP", False);
    xlib->png = xlib->InternAtom(display, "image/png", False);
    xlib->incr = xlib->InternAtom(display, "INCR", False);
    xlib->transfer = xlib->InternAtom(display, "KIVREL_CLIPBOARD", False);
    // The incremental transfer is told by changes of the window's own properties.
    XWindowAttributes attributes {};
    if (xlib->GetWindowAttributes(display, xlib->window, &attributes) != 0)
        xlib->SelectInput(display, xlib->window, attributes.your_event_mask | PropertyChangeMask);
    // Requests for the selection reach the program as SDL passes X events on.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    x = std::move(xlib);
    return true;
}

void X11Clipboard::Close()
{
    if (!x)
        return;
    SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
    dlclose(x->library);
    x.reset();
}

void X11Clipboard::Offer(const ClipboardPicture& picture)
{
    if (!x)
        return;
    std::array<Rgb, 16> palette {};
    for (int i = 0; i < 16; ++i)
        palette[size_t(i)] = EgaValueToRgb(GetPaletteValue(i));
    std::string error;
    std::vector<uint8_t> png;
    if (!EncodeIndexedPng(
            picture.width, picture.height, picture.indices.data(), palette.data(), png, error))
        return;
    x->offered = std::move(png);
    x->SetSelectionOwner(x->display, x->clipboard, x->window, CurrentTime);
    x->owned = x->GetSelectionOwner(x->display, x->clipboard) == x->window;
    x->ownedSince = CurrentTime;
    x->Flush(x->display);
}

bool X11Clipboard::NewerPicture(std::vector<uint8_t>& png)
{
    if (!x)
        return false;
    const Window owner = x->GetSelectionOwner(x->display, x->clipboard);
    // Our own picture is the newest while we hold the selection.
    if (owner == None || owner == x->window)
        return false;
    x->DeleteProperty(x->display, x->window, x->transfer);
    x->ConvertSelection(x->display, x->clipboard, x->png, x->transfer, x->window, CurrentTime);
    x->Flush(x->display);
    auto answer = [](Display*, XEvent* event, XPointer self) -> Bool {
        const auto* clip = reinterpret_cast<const Xlib*>(self);
        return event->type == SelectionNotify && event->xselection.requestor == clip->window
            && event->xselection.selection == clip->clipboard;
    };
    XEvent event;
    if (!x->WaitFor(event, answer, reinterpret_cast<XPointer>(x.get()))
        || event.xselection.property == None)
        return false;
    Atom type = None;
    if (!x->TakeProperty(type, png))
        return false;
    if (type == x->incr)
        return x->TakeIncrementally(png);
    return type == x->png && !png.empty();
}

void X11Clipboard::HandleEvent(const SDL_SysWMmsg& message)
{
    if (!x || message.subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& event = message.msg.x11.event;
    if (event.xany.window != x->window)
        return;
    if (event.type == SelectionRequest) {
        x->Answer(event.xselectionrequest);
    } else if (event.type == SelectionClear && event.xselectionclear.selection == x->clipboard) {
        x->owned = false;
        x->offered.clear();
    }
}

#else

struct X11Clipboard::Xlib { };
X11Clipboard::X11Clipboard() = default;
X11Clipboard::~X11Clipboard() = default;
bool X11Clipboard::Open(SDL_Window*) { return false; }
void X11Clipboard::Close() { }
void X11Clipboard::Offer(const ClipboardPicture&) { }
bool X11Clipboard::NewerPicture(std::vector<uint8_t>&) { return false; }
void X11Clipboard::HandleEvent(const SDL_SysWMmsg&) { }

#endif

} // namespace kivrel
