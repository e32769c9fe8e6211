/*
 * Answers questions about application windows by reading X properties afresh on each call, so
 * nothing is cached and a window manager that starts or quits is noticed at the next call. The
 * public lookups of the active window and the client list, and the activation request, first ask
 * hasWindowManager() and then take either the manager's route or a fallback. The fallback works on
 * the raw window tree: topLevelAncestor() climbs from the focus to a child of the root, and
 * clientWindowWithin() searches down from there for the application's own window. Property reads
 * run under an X11ErrorTrap, since another program's window can vanish at any moment.
 */
#include "platform/linux/x11/X11DesktopWindows.h"

#include "platform/linux/x11/X11ErrorTrap.h"
#include "platform/linux/x11/X11Property.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace mirvel {
namespace {

// Levels searched below the starting window, which is itself tested first: with 3, a child of the
// root is tested, then its children, grandchildren and great-grandchildren.
constexpr int clientSearchDepth = 3;

struct ChildList {
    Window root = None;
    Window parent = None;
    std::vector<Window> children;
};

// Children come in stacking order, bottom first, and callers rely on that. Xlib leaves the array
// null for a window without children, which gives an empty list, while nothing means that the
// query failed.
std::optional<ChildList> queryTree(Display* display, Window window) {
    ChildList list;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &list.root, &list.parent, &children, &count)) return std::nullopt;
    list.children.assign(children, children + count);
    if (children) XFree(children);
    return list;
}

}  // namespace

// A manager that reports no active window (an empty list or None) does not end the search: the
// input focus is tried next.
std::optional<Window> X11DesktopWindows::activeWindow() const {
    if (hasWindowManager()) {
        const auto active = windowList(connection_.root(), "_NET_ACTIVE_WINDOW");
        if (!active.empty() && active.front() != None) return active.front();
    }
    return focusedClientWindow();
}

// Without a manager, each child of the root yields at most one client, and children in which none
// is found are left out.
std::vector<Window> X11DesktopWindows::clientWindows() const {
    if (hasWindowManager()) {
        auto stacked = windowList(connection_.root(), "_NET_CLIENT_LIST_STACKING");
        if (!stacked.empty()) return stacked;
        return windowList(connection_.root(), "_NET_CLIENT_LIST");
    }
    std::vector<Window> clients;
    if (const auto tree = queryTree(connection_.display(), connection_.root())) {
        for (const Window child : tree->children) {
            if (const auto client = clientWindowWithin(child, clientSearchDepth))
                clients.push_back(*client);
        }
    }
    return clients;
}

// The owning client sets this property itself, so it may be absent; a value of 0 counts as absent
// too.
std::optional<pid_t> X11DesktopWindows::processIdentifier(Window window) const {
    X11ErrorTrap trap(connection_.display());
    const auto property = X11Property::read(connection_.display(), window,
                                            connection_.atom("_NET_WM_PID"), false);
    if (!property) return std::nullopt;
    const auto items = property->items32();
    if (items.empty() || items.front() == 0) return std::nullopt;
    return static_cast<pid_t>(items.front());
}

// Xlib allocates both strings, so they are copied into the result before being freed. Either may
// be null, which becomes an empty string.
std::optional<X11DesktopWindows::WindowClass> X11DesktopWindows::windowClass(Window window) const {
    X11ErrorTrap trap(connection_.display());
    XClassHint hint{};
    if (!XGetClassHint(connection_.display(), window, &hint)) return std::nullopt;
    WindowClass result{hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return result;
}

std::optional<std::string> X11DesktopWindows::applicationIdentifier(Window window) const {
    return textProperty(window, "_GTK_APPLICATION_ID");
}

// True means that no X error was caught, not that the window is now active: a manager handles the
// message in its own time and may decline it.
bool X11DesktopWindows::requestActivation(Window window) const {
    Display* display = connection_.display();
    X11ErrorTrap trap(display);
    if (hasWindowManager()) {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = window;
        message.xclient.message_type = connection_.atom("_NET_ACTIVE_WINDOW");
        message.xclient.format = 32;
        // Source 2: a request on the user's behalf, which managers do not refuse as focus
        // stealing.
        message.xclient.data.l[0] = 2;
        message.xclient.data.l[1] = CurrentTime;
        // The message names the target window but is sent to the root, where the manager listens
        // with these masks.
        XSendEvent(display, connection_.root(), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &message);
    } else {
        XRaiseWindow(display, window);
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    }
    return !trap.firstError();
}

// A manager that died can leave its property on the root. If the root names window W, W must still
// exist and name W as well; a destroyed W reads as an empty list and so fails the test.
bool X11DesktopWindows::hasWindowManager() const {
    // The manager proves it is alive by a check window that names itself.
    const auto check = windowList(connection_.root(), "_NET_SUPPORTING_WM_CHECK");
    if (check.empty() || check.front() == None) return false;
    const auto confirmed = windowList(check.front(), "_NET_SUPPORTING_WM_CHECK");
    return !confirmed.empty() && confirmed.front() == check.front();
}

std::optional<Window> X11DesktopWindows::focusedClientWindow() const {
    Display* display = connection_.display();
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // PointerRoot is a mode rather than a window: the keyboard follows the pointer. The root's
    // child under the pointer stands in for it, and is None over the bare background.
    if (focus == PointerRoot) {
        Window root = None;
        Window child = None;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;
        XQueryPointer(display, connection_.root(), &root, &child, &rootX, &rootY, &x, &y, &mask);
        focus = child;
    }
    if (focus == None || focus == connection_.root()) return std::nullopt;
    // The focus often lies on an inner window of the application, below the one that carries the
    // identifying properties, so the search climbs to the top first and then comes down.
    const auto topLevel = topLevelAncestor(focus);
    if (!topLevel) return std::nullopt;
    return clientWindowWithin(*topLevel, clientSearchDepth);
}

// Depth-first search that returns the first window with WM_STATE or a process id. The window is
// tested before the depth, so a depth of 0 still examines it but not its children.
std::optional<Window> X11DesktopWindows::clientWindowWithin(Window window, int depth) const {
    Display* display = connection_.display();
    X11ErrorTrap trap(display);
    if (X11Property::read(display, window, connection_.atom("WM_STATE"), false)
        || processIdentifier(window))
        return window;
    if (depth == 0) return std::nullopt;
    const auto tree = queryTree(display, window);
    if (!tree) return std::nullopt;
    // Reversed so that the topmost sibling is searched first.
    for (auto child = tree->children.rbegin(); child != tree->children.rend(); ++child) {
        if (const auto client = clientWindowWithin(*child, depth - 1)) return client;
    }
    return std::nullopt;
}

// Stops at the window whose parent is the root. The root itself has no parent and is returned
// unchanged; a window that vanishes during the climb gives nothing.
std::optional<Window> X11DesktopWindows::topLevelAncestor(Window window) const {
    Display* display = connection_.display();
    X11ErrorTrap trap(display);
    for (;;) {
        const auto tree = queryTree(display, window);
        if (!tree) return std::nullopt;
        if (tree->parent == tree->root || tree->parent == None) return window;
        window = tree->parent;
    }
}

// A missing property, one of another type and an empty one all give an empty list, so callers
// cannot tell them apart.
std::vector<Window> X11DesktopWindows::windowList(Window window, const char* property) const {
    X11ErrorTrap trap(connection_.display());
    const auto value = X11Property::read(connection_.display(), window, connection_.atom(property), false);
    std::vector<Window> windows;
    if (!value || value->type != XA_WINDOW) return windows;
    for (const unsigned long item : value->items32()) windows.push_back(item);
    return windows;
}

// Only the format is checked, not the type, so the bytes are returned in whatever encoding the
// client stored. An empty value counts as none.
std::optional<std::string> X11DesktopWindows::textProperty(Window window, const char* property) const {
    X11ErrorTrap trap(connection_.display());
    auto value = X11Property::read(connection_.display(), window, connection_.atom(property), false);
    if (!value || value->format != 8 || value->bytes.empty()) return std::nullopt;
    return std::move(value->bytes);
}

}  // namespace mirvel
