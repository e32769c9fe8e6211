#pragma once

#include "platform/EventMonitors.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace mirvel {

// The pair of mouse-press monitors through which a floating window hears of clicks while it is
// up, to go away when the user clicks elsewhere: a press on one of Mirvel's own windows is
// handled at once (and still reaches its target), a press in another application after the
// work already waiting on the main thread. Removed when this goes. Main thread only.
class ClickOutsideMonitors {
public:
    using Handler = std::function<void(const InputEvent&)>;

    // The handler is called only while `guard` exists.
    ClickOutsideMonitors(EventMonitors& monitors, QObject& guard, Handler handler);
    ~ClickOutsideMonitors() { remove(); }
    ClickOutsideMonitors(const ClickOutsideMonitors&) = delete;
    ClickOutsideMonitors& operator=(const ClickOutsideMonitors&) = delete;

    // Installs both monitors, unless they are installed already.
    void install();
    void remove();
    // How many monitors are installed: 0, or 2 (fewer where the desktop refuses one).
    std::size_t count() const { return tokens_.size(); }

private:
    EventMonitors& monitors_;
    QPointer<QObject> guard_;
    Handler handler_;
    std::vector<EventMonitorToken> tokens_;
};

}  // namespace mirvel
