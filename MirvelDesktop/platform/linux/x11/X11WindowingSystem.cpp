// Qt's headers must come before Xlib's, whose macros (Bool, Status) break them.
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include "platform/linux/x11/X11WindowingSystem.h"

#include "platform/linux/x11/X11Connection.h"
#include "platform/linux/x11/X11DesktopWindows.h"
#include "platform/linux/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace mirvel {

X11WindowingSystem::X11WindowingSystem(QObject* parent)
    : QObject(parent),
      connection_(std::make_unique<X11Connection>()),
      windows_(std::make_unique<X11DesktopWindows>(*connection_)),
      queuedEventsCheck_(new QTimer(this)) {
    // The manager announces each change of its active window on the root.
    XSelectInput(connection_->display(), connection_->root(), PropertyChangeMask);
    wasActive_ = readApplicationActive();
    XSync(connection_->display(), False);

    // Owned by this object as its Qt parent.
    auto* notifier = new QSocketNotifier(connection_->fileDescriptor(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &X11WindowingSystem::processPendingEvents);
    queuedEventsCheck_->setSingleShot(true);
    queuedEventsCheck_->setInterval(0);
    connect(queuedEventsCheck_, &QTimer::timeout, this, &X11WindowingSystem::processPendingEvents);
    // Without a manager nothing on the root changes: the toolkit hears its own windows gain or
    // lose the focus. Heard after the toolkit's own handling, not in the middle of it.
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &X11WindowingSystem::reportActivationChange,
                Qt::QueuedConnection);
    }
}

X11WindowingSystem::~X11WindowingSystem() = default;

bool X11WindowingSystem::requestActivation(std::uintptr_t windowId) {
    const bool sent = windows_->requestActivation(Window(windowId));
    connection_->flush();
    return sent;
}

bool X11WindowingSystem::isApplicationActive() const {
    const bool active = readApplicationActive();
    if (XEventsQueued(connection_->display(), QueuedAlready) > 0) queuedEventsCheck_->start();
    return active;
}

void X11WindowingSystem::setActivationHandler(ActivationHandler handler) { activationHandler_ = std::move(handler); }

void X11WindowingSystem::setAcceptsFocus(std::uintptr_t windowId, bool accepts) {
    // A window without the input hint that still takes part in WM_TAKE_FOCUS is "globally
    // active": managers offer it the keyboard on every occasion and leave it to the window, and
    // some move the focus away from where it was meanwhile. Out of both, it is offered nothing.
    //
    // The input hint goes through the toolkit's flag: the toolkit writes WM_HINTS on its own
    // connection from its own record of the window whenever it changes a field there (the flags,
    // the state, a window made anew), so a hint written here, on another connection, would be
    // undone by its next write or could undo one of its fields. Its connection is waited for, so
    // that the manager has the hint before anything sent next on any connection, this one's
    // activation requests among them.
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() && window->winId() == windowId) window->setFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
    }
    const auto* toolkit = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (toolkit && toolkit->display()) XSync(toolkit->display(), False);

    // The toolkit writes WM_PROTOCOLS only as it makes the window, and waits for the server then.
    Display* display = connection_->display();
    const auto window = static_cast<Window>(windowId);
    X11ErrorTrap trap(display);
    const Atom takeFocus = connection_->atom("WM_TAKE_FOCUS");
    Atom* listed = nullptr;
    int count = 0;
    std::vector<Atom> protocols;
    if (XGetWMProtocols(display, window, &listed, &count) && listed) {
        protocols.assign(listed, listed + count);
        XFree(listed);
    }
    std::erase(protocols, takeFocus);
    if (accepts) protocols.push_back(takeFocus);
    XSetWMProtocols(display, window, protocols.data(), static_cast<int>(protocols.size()));
    // The manager hears of it before any request that the toolkit sends next on its own
    // connection.
    XSync(display, False);
}

bool X11WindowingSystem::isCompositing() const {
    // A compositing manager owns the selection named after the screen it composites.
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(connection_->display()));
    return XGetSelectionOwner(connection_->display(), connection_->atom(selection.c_str())) != None;
}

bool X11WindowingSystem::readApplicationActive() const {
    // The toolkit names every window of Mirvel's with its process.
    const auto window = windows_->activeWindow();
    return window && windows_->processIdentifier(*window) == ::getpid();
}

void X11WindowingSystem::processPendingEvents() {
    Display* display = connection_->display();
    const Atom activeWindow = connection_->atom("_NET_ACTIVE_WINDOW");
    bool activeWindowChanged = false;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == PropertyNotify && event.xproperty.atom == activeWindow) activeWindowChanged = true;
    }
    if (activeWindowChanged) reportActivationChange();
}

void X11WindowingSystem::reportActivationChange() {
    const bool active = isApplicationActive();
    if (active == wasActive_) return;
    wasActive_ = active;
    if (activationHandler_) activationHandler_(active);
}

}  // namespace mirvel
