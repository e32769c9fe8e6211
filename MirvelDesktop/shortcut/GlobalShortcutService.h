#pragma once

// moc cannot read the C++20 library headers that the shortcut record brings in.
#ifndef Q_MOC_RUN
#include "shortcut/ShortcutArming.h"
#include "shortcut/ShortcutDescriptor.h"
#endif

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>

namespace mirvel {

// What runs when the global shortcut fires: a main-thread coroutine that may suspend and may be
// started again while an earlier run is still suspended.
using ShortcutHandler = std::function<QCoro::Task<void>()>;

// The one global shortcut of the application, armed while a handler is registered. A shared
// object confined to the main thread.
class GlobalShortcutService : public QObject {
    Q_OBJECT

public:
    ~GlobalShortcutService() override = default;

    // The shortcut asked for last, armed or not.
    virtual ShortcutDescriptor shortcut() const = 0;
    // Keeps the handler, replacing an earlier one, and arms the shortcut unless it is armed.
    virtual void registerHandler(ShortcutHandler handler) = 0;
    // Disarms everything and forgets the handler; harmless when nothing is armed.
    virtual void unregister() = 0;
    // Replaces the shortcut, arming it at once while a handler is registered; the shortcut armed
    // before stays in force until the new one is armed.
    virtual void update(const ShortcutDescriptor& shortcut) = 0;
    virtual ShortcutArming arming() const = 0;

signals:
    void armingChanged();
};

}  // namespace mirvel
