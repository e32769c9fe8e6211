#pragma once

#include <QObject>

#include "platform/WindowingSystem.h"

#include <memory>

class QTimer;

namespace mirvel {

class X11Connection;
class X11DesktopWindows;

// Activation through the window manager's _NET_ACTIVE_WINDOW (raise and focus without one), the
// keyboard accepted or not through the ICCCM input hint (the toolkit's, set through its window
// flag) and WM_TAKE_FOCUS, the active state from the window that has the keyboard, and
// compositing from the manager's selection. The active state is the server's, never the
// toolkit's: the toolkit keeps counting Mirvel active after its focused window was destroyed, as
// a closed Library window is. Changes are heard from the manager's active window on the root,
// and from the toolkit's own focus changes where no manager runs.
class X11WindowingSystem final : public QObject, public WindowingSystem {
    Q_OBJECT

public:
    // Throws PlatformError when no display is reachable.
    explicit X11WindowingSystem(QObject* parent = nullptr);
    ~X11WindowingSystem() override;

    bool requestActivation(std::uintptr_t windowId) override;
    bool isApplicationActive() const override;
    void setActivationHandler(ActivationHandler handler) override;
    void setAcceptsFocus(std::uintptr_t windowId, bool accepts) override;
    bool isCompositing() const override;

private:
    bool readApplicationActive() const;
    void processPendingEvents();
    void reportActivationChange();

    std::unique_ptr<X11Connection> connection_;
    std::unique_ptr<X11DesktopWindows> windows_;
    ActivationHandler activationHandler_;
    // The state last reported, so that only changes are.
    bool wasActive_ = false;
    // A query's round trip can read events off the connection into Xlib's queue, where the
    // socket no longer tells of them: this takes them up once the query's caller is done.
    QTimer* queuedEventsCheck_;
};

}  // namespace mirvel
