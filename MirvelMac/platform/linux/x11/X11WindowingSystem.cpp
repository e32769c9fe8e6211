// Qt's headers must come before Xlib's, whose macros (Bool, Status) break them.
#include <QGuiApplication>

#include "platform/linux/x11/X11WindowingSystem.h"

#include "platform/linux/x11/X11Connection.h"
#include "platform/linux/x11/X11DesktopWindows.h"

#include <string>

namespace mirvel {

X11WindowingSystem::X11WindowingSystem()
    : connection_(std::make_unique<X11Connection>()), windows_(std::make_unique<X11DesktopWindows>(*connection_)) {}

X11WindowingSystem::~X11WindowingSystem() = default;

bool X11WindowingSystem::requestActivation(std::uintptr_t windowId) {
    const bool sent = windows_->requestActivation(Window(windowId));
    connection_->flush();
    return sent;
}

bool X11WindowingSystem::isApplicationActive() const {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

bool X11WindowingSystem::isCompositing() const {
    // A compositing manager owns the selection named after the screen it composites.
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(connection_->display()));
    return XGetSelectionOwner(connection_->display(), connection_->atom(selection.c_str())) != None;
}

}  // namespace mirvel
