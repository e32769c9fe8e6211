#pragma once

#include "shortcut/ShortcutDescriptor.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace mirvel {

// What runs when the global shortcut fires: a main-thread coroutine that may suspend and may be
// started again while an earlier run is still suspended.
using ShortcutHandler = std::function<QCoro::Task<void>()>;

// The one global shortcut of the application, armed while a handler is registered. A shared
// object confined to the main thread.
class GlobalShortcutService {
public:
    virtual ~GlobalShortcutService() = default;

    virtual ShortcutDescriptor shortcut() const = 0;
    // Keeps the handler, replacing an earlier one, and arms the shortcut unless it is armed.
    virtual void registerHandler(ShortcutHandler handler) = 0;
    // Disarms everything and forgets the handler; harmless when nothing is armed.
    virtual void unregister() = 0;
    // Replaces the shortcut, re-arming it at once while a handler is registered.
    virtual void update(const ShortcutDescriptor& shortcut) = 0;
};

}  // namespace mirvel
