#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace mirvel {

// One Xlib connection of Mirvel's own, apart from the toolkit's, so that grabs, selections and
// event masks of the platform layer never disturb what the toolkit does on its connection.
class X11Connection {
public:
    // Opens the display named by DISPLAY; throws PlatformError when none is reachable.
    X11Connection();

    Display* display() const { return display_.get(); }
    Window root() const;
    int fileDescriptor() const;

    // Whether two resources (windows, say) were made by one client of the server: each client
    // is handed ids of its own range, told apart by the bits outside the mask.
    bool sameClient(XID first, XID second) const;

    Atom atom(const char* name) const;
    std::string atomName(Atom atom) const;

    // A server time stamp, taken from a zero-length property change on the window, which must
    // select PropertyChangeMask. Events read meanwhile stay queued for the caller's loop.
    Time serverTime(Window window) const;

    void flush() const;

private:
    struct Closer {
        void operator()(Display* display) const { XCloseDisplay(display); }
    };
    std::unique_ptr<Display, Closer> display_;
};

}  // namespace mirvel
