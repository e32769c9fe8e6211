#pragma once

#include <QObject>

#include "platform/EventMonitors.h"
#include "platform/linux/x11/X11ModifierMap.h"

#include <map>
#include <memory>
#include <optional>

union _XkbEvent;

namespace mirvel {

class X11Connection;

// Keyboard and mouse monitors from XInput2 raw events on the root window: they see every key
// and button without taking it from its target. Modifier keys (those the modifier map names,
// and those a modifier's symbol is on) are tracked as they go down and up, which yields the
// flags-changed events; both maps are followed as the keyboard's mapping or layout changes.
// Each event goes to the local monitors when a window of this process has the keyboard focus
// (keys) or lies under the pointer (clicks), to the global ones otherwise.
class X11EventMonitors final : public QObject, public EventMonitors {
    Q_OBJECT

public:
    // Throws PlatformError when no display is reachable.
    explicit X11EventMonitors(QObject* parent = nullptr);
    ~X11EventMonitors() override;

    std::optional<EventMonitorToken> addGlobalMonitor(InputEventMask mask, Handler handler) override;
    std::optional<EventMonitorToken> addLocalMonitor(InputEventMask mask, Handler handler) override;
    void removeMonitor(EventMonitorToken token) override;

private:
    enum class Side { global, local };
    // What a key stands for on the keyboard's map as it is now.
    struct KeyMeaning {
        std::uint16_t virtualKeyCode = unmappedVirtualKeyCode;
        bool isModifier = false;
    };
    struct Monitor {
        InputEventMask mask = 0;
        Side side = Side::global;
        Handler handler;
    };

    std::optional<EventMonitorToken> add(InputEventMask mask, Side side, Handler handler);
    void selectRawEvents(bool selected);
    void takeInitialModifierState();
    void processPendingEvents();
    void handleKeyboardChange(_XkbEvent& event);
    void handleKey(unsigned int x11KeyCode, bool pressed, unsigned long serverTime);
    void handleButton(unsigned int button, unsigned long serverTime);
    KeyMeaning meaningOf(unsigned int x11KeyCode) const;
    void deliver(InputEvent event, bool isClick);
    bool wanted(InputEventType type) const;
    std::optional<std::uintptr_t> ownWindowWithFocus() const;
    std::optional<std::uintptr_t> ownWindowUnderPointer() const;
    std::optional<std::uintptr_t> ownWindowAmongAncestors(unsigned long window) const;
    bool isOwnWindow(unsigned long window) const;
    std::uint64_t heldFlags() const;
    double timestamp(unsigned long serverTime);

    std::unique_ptr<X11Connection> connection_;
    int inputOpcode_ = -1;
    int xkbEventBase_ = -1;
    std::map<EventMonitorToken, Monitor> monitors_;
    std::uint64_t nextToken_ = 1;
    bool selected_ = false;

    X11ModifierMap modifierMap_;
    // The modifier keys held down, by X key code, with their virtual key codes.
    std::map<unsigned int, std::uint16_t> heldModifiers_;
    bool capsLocked_ = false;
    // Server times are 32-bit milliseconds that wrap after about seven weeks.
    unsigned long lastServerTime_ = 0;
    std::uint64_t serverTimeWraps_ = 0;
};

}  // namespace mirvel
