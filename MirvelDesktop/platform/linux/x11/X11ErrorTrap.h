#pragma once

#include <X11/Xlib.h>

#include <optional>

namespace mirvel {

// Collects the protocol errors of the requests made on one display while it lives, so that an
// asynchronous failure (BadAccess on a grab, BadWindow on a vanished requestor) can be told
// apart from success. Traps nest; each one restores the handler it found.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits until the server has answered every request made so far, then gives the error code
    // of the first one that failed.
    std::optional<unsigned char> firstError();

private:
    static int record(Display* display, XErrorEvent* error);

    Display* display_;
    X11ErrorTrap* outer_;
    int (*previousHandler_)(Display*, XErrorEvent*);
    std::optional<unsigned char> firstError_;
};

}  // namespace mirvel
