/*
 * Reads what the window manager and the X server currently say about windows, over a connection of
 * its own. Most answers come from window properties, which Impl::property fetches as lists of
 * longs; the rest come from direct requests to the server. Queries about clients and the active
 * window rely on properties that a manager keeps on the root window, so without those they find
 * nothing.
 */
#include "WindowStateProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace mirvel::testing {

struct WindowStateProbe::Impl {
    Display* display = XOpenDisplay(nullptr);

    // Returns up to 64 items. The list is empty when the property is missing, has another type
    // than the one asked for, or is not made of 32-bit items, so callers only need to check its
    // size.
    std::vector<unsigned long> property(Window window, const char* name, Atom type) const {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> values;
        if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, type, &actualType,
                               &format, &count, &remaining, &data) == Success &&
            data && format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
        }
        // Xlib can return a buffer even when there are no items to use, so it is freed outside the
        // check.
        if (data) XFree(data);
        return values;
    }
};

WindowStateProbe::WindowStateProbe() : impl_(std::make_unique<Impl>()) {}

WindowStateProbe::~WindowStateProbe() { XCloseDisplay(impl_->display); }

// Gives the first listed window whose _NET_WM_PID matches; windows that state no process are
// passed over.
std::optional<std::uintptr_t> WindowStateProbe::clientWindowOf(pid_t processIdentifier) const {
    for (const auto window : impl_->property(DefaultRootWindow(impl_->display), "_NET_CLIENT_LIST", XA_WINDOW)) {
        const auto pid = impl_->property(Window(window), "_NET_WM_PID", XA_CARDINAL);
        if (!pid.empty() && pid_t(pid.front()) == processIdentifier) return window;
    }
    return std::nullopt;
}

std::optional<std::uintptr_t> WindowStateProbe::activeWindow() const {
    const auto values = impl_->property(DefaultRootWindow(impl_->display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    // A manager may keep the property and set it to None while no window is active, which counts
    // here as having none.
    if (values.empty() || values.front() == None) return std::nullopt;
    return values.front();
}

// The result need not be a window: the server can also answer None or PointerRoot.
std::uintptr_t WindowStateProbe::inputFocus() const {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(impl_->display, &focus, &revert);
    return focus;
}

// IsViewable requires the window and all its ancestors to be mapped, so a mapped window inside an
// unmapped parent gives false.
bool WindowStateProbe::isViewable(std::uintptr_t window) const {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(impl_->display, Window(window), &attributes) && attributes.map_state == IsViewable;
}

// A client can take the keyboard in two ways, and either is enough: by the input hint, or by
// listing WM_TAKE_FOCUS, after which it sets the focus itself when told.
bool WindowStateProbe::asksForTheKeyboard(std::uintptr_t window) const {
    // The input hint is the second item of WM_HINTS, read when the first item's InputHint flag says so.
    const auto hints = impl_->property(Window(window), "WM_HINTS", XA_WM_HINTS);
    if (hints.size() >= 2 && (hints[0] & InputHint) && hints[1]) return true;
    const Atom takeFocus = XInternAtom(impl_->display, "WM_TAKE_FOCUS", False);
    for (const auto protocol : impl_->property(Window(window), "WM_PROTOCOLS", XA_ATOM)) {
        if (protocol == takeFocus) return true;
    }
    return false;
}

std::optional<std::uintptr_t> WindowStateProbe::windowGroup(std::uintptr_t window) const {
    // The group leader is the ninth item of WM_HINTS, read when the WindowGroupHint flag says so.
    const auto hints = impl_->property(Window(window), "WM_HINTS", XA_WM_HINTS);
    if (hints.size() < 9 || !(hints[0] & WindowGroupHint)) return std::nullopt;
    return hints[8];
}

// Takes the full atom name, such as "_NET_WM_STATE_ABOVE".
bool WindowStateProbe::hasState(std::uintptr_t window, const std::string& state) const {
    const Atom wanted = XInternAtom(impl_->display, state.c_str(), False);
    for (const auto value : impl_->property(Window(window), "_NET_WM_STATE", XA_ATOM)) {
        if (value == wanted) return true;
    }
    return false;
}

QRect WindowStateProbe::geometry(std::uintptr_t window) const {
    XWindowAttributes attributes{};
    int x = 0, y = 0;
    Window child = None;
    // The position in the attributes is relative to the parent, which may be a frame added by the
    // manager, so the window's own origin is translated to the root: a borderless window at (4,
    // 24) in a frame whose origin is (100, 100) gives (104, 124). If either request fails, the
    // rectangle is empty.
    if (!XGetWindowAttributes(impl_->display, Window(window), &attributes) ||
        !XTranslateCoordinates(impl_->display, Window(window), DefaultRootWindow(impl_->display), 0, 0, &x, &y, &child))
        return {};
    return {x, y, attributes.width, attributes.height};
}

// Finds out by trying to take the grab: AlreadyGrabbed means another client holds it. A grab that
// succeeds is released at once, and XSync makes sure the release has taken effect before the
// caller goes on.
bool WindowStateProbe::pointerIsGrabbed() const {
    Display* display = impl_->display;
    const int grab =
        XGrabPointer(display, DefaultRootWindow(display), False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (grab == GrabSuccess) XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    return grab == AlreadyGrabbed;
}

}  // namespace mirvel::testing
