#pragma once

#include <QObject>

#include "platform/EventMonitors.h"
#include "platform/linux/x11/X11KeyGrabs.h"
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
// Each event goes to the local monitors when it goes to this process, to the global ones
// otherwise: a key that one of the process's own grabs takes (told from the given record of
// them and the keyboard's grab state, which XKB reports in order with the raw events), a key
// while a window of this process has the keyboard focus, a click on one of its windows.
class X11EventMonitors final : public QObject, public EventMonitors {
    Q_OBJECT

public:
    // Throws PlatformError when no display is reachable.
    explicit X11EventMonitors(std::shared_ptr<const X11KeyGrabs> ownGrabs = std::make_shared<X11KeyGrabs>(),
                              QObject* parent = nullptr);
    ~X11EventMonitors() override;

    std::optional<EventMonitorToken> addGlobalMonitor(InputEventMask mask, Handler handler) override;
    std::optional<EventMonitorToken> addLocalMonitor(InputEventMask mask, Handler handler) override;
    void removeMonitor(EventMonitorToken token) override;

private:
    enum class Side { global, local };
    // Where an event goes, as the server delivers it.
    enum class Receiver { keyboardFocus, pointer, ownGrab };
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
    void selectInputEvents(bool selected);
    void takeInitialKeyboardState();
    void processPendingEvents();
    void handleKeyboardChange(_XkbEvent& event);
    void handleKey(unsigned int x11KeyCode, bool pressed, unsigned long serverTime);
    void handleButton(unsigned int button, unsigned long serverTime);
    bool takenByOwnGrab(unsigned int x11KeyCode, bool pressed);
    KeyMeaning meaningOf(unsigned int x11KeyCode) const;
    void deliver(InputEvent event, Receiver receiver);
    bool wanted(InputEventType type) const;
    std::optional<std::uintptr_t> ownWindowReceiving(Receiver receiver) const;
    std::optional<std::uintptr_t> ownWindowWithFocus() const;
    std::optional<std::uintptr_t> ownWindowUnderPointer() const;
    std::optional<std::uintptr_t> ownWindowAmongAncestors(unsigned long window) const;
    bool isOwnWindow(unsigned long window) const;
    std::uint64_t heldFlags() const;
    double timestamp(unsigned long serverTime);

    std::unique_ptr<X11Connection> connection_;
    std::shared_ptr<const X11KeyGrabs> ownGrabs_;
    int inputOpcode_ = -1;
    int xkbEventBase_ = -1;
    std::map<EventMonitorToken, Monitor> monitors_;
    std::uint64_t nextToken_ = 1;
    bool selected_ = false;

    X11ModifierMap modifierMap_;
    // The modifier keys held down, by X key code, with their virtual key codes.
    std::map<unsigned int, std::uint16_t> heldModifiers_;
    bool capsLocked_ = false;
    // The modifiers that the server matches passive grabs against, as they are after the
    // events handled so far.
    unsigned int grabModifiers_ = 0;
    // The key whose press set off one of the own grabs, while it is held: the server then gives
    // the grab every key, until that key is let go.
    std::optional<unsigned int> ownGrabKey_;
    // Server times are 32-bit milliseconds that wrap after about seven weeks.
    unsigned long lastServerTime_ = 0;
    std::uint64_t serverTimeWraps_ = 0;
};

}  // namespace mirvel
