#include "platform/linux/x11/X11Connection.h"

#include "core/Error.h"

#include <X11/Xatom.h>

#include <mutex>

// Last: it declares the display's fields, and macros that must not reach the code above.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace mirvel {
namespace {

// Xlib's own handler ends the process on any protocol error. Errors on Mirvel's connections are
// expected (a requestor window that vanished, a key that another client grabbed) and are read
// through X11ErrorTrap where they matter, so outside a trap they are dropped.
int ignoreError(Display*, XErrorEvent*) { return 0; }

struct PropertyProbe {
    Window window;
    Atom property;
};

Bool isProbeEvent(Display*, XEvent* event, XPointer argument) {
    const auto* probe = reinterpret_cast<const PropertyProbe*>(argument);
    return event->type == PropertyNotify && event->xproperty.window == probe->window
        && event->xproperty.atom == probe->property;
}

}  // namespace

X11Connection::X11Connection() {
    static std::once_flag handlerInstalled;
    std::call_once(handlerInstalled, [] { XSetErrorHandler(ignoreError); });
    display_.reset(XOpenDisplay(nullptr));
    if (!display_) throw PlatformError("No X11 display could be opened.");
}

Window X11Connection::root() const { return DefaultRootWindow(display()); }

int X11Connection::fileDescriptor() const { return ConnectionNumber(display()); }

Atom X11Connection::atom(const char* name) const { return XInternAtom(display(), name, False); }

std::string X11Connection::atomName(Atom atom) const {
    if (atom == None) return {};
    char* name = XGetAtomName(display(), atom);
    if (!name) return {};
    std::string result(name);
    XFree(name);
    return result;
}

Time X11Connection::serverTime(Window window) const {
    PropertyProbe probe{window, atom("MIRVEL_TIMESTAMP")};
    XChangeProperty(display(), window, probe.property, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
    XEvent event;
    XIfEvent(display(), &event, isProbeEvent, reinterpret_cast<XPointer>(&probe));
    return event.xproperty.time;
}

void X11Connection::flush() const { XFlush(display()); }

bool X11Connection::sameClient(XID first, XID second) const {
    const XID clientBits = ~display_->resource_mask;
    return (first & clientBits) == (second & clientBits);
}

}  // namespace mirvel
