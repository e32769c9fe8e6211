#pragma once

#include <QObject>

#include "platform/HotKeyRegistrar.h"
#include "platform/linux/x11/X11KeyGrabs.h"

#include <map>
#include <memory>
#include <set>

union _XEvent;

namespace mirvel {

class X11Connection;

// Hot keys as passive grabs of the root window on Mirvel's own connection. Each combination is
// grabbed four times, with and without Caps Lock and Num Lock, so that lock states do not stop
// it; a grab that another client holds is reported with its X error code (BadAccess). After a
// keyboard mapping change every combination is grabbed again on the key that now produces it.
// Each grab it holds is recorded in the given record of this process's grabs, which the event
// monitors share.
class X11HotKeyRegistrar final : public QObject, public HotKeyRegistrar {
    Q_OBJECT

public:
    // Throws PlatformError when no display is reachable.
    explicit X11HotKeyRegistrar(std::shared_ptr<X11KeyGrabs> ownGrabs = std::make_shared<X11KeyGrabs>(),
                                QObject* parent = nullptr);
    ~X11HotKeyRegistrar() override;

    int installPressedHandler(PressedHandler handler) override;
    void removePressedHandler() override;
    int registerHotKey(std::uint32_t keyCode, std::uint64_t modifierFlags, HotKeyID id) override;
    void unregisterHotKey(HotKeyID id) override;

private:
    struct Registration {
        unsigned long keysym = 0;
        unsigned int modifiers = 0;
        unsigned int keyCode = 0;
    };

    struct IdOrder {
        bool operator()(const HotKeyID& left, const HotKeyID& right) const {
            return std::pair(left.signature, left.id) < std::pair(right.signature, right.id);
        }
    };

    int grab(Registration& registration);
    void ungrab(const Registration& registration);
    unsigned int currentNumLockMask() const;
    void processPendingEvents();
    void handle(_XEvent& event);
    void grabAgainAfterMappingChange();

    std::unique_ptr<X11Connection> connection_;
    std::shared_ptr<X11KeyGrabs> ownGrabs_;
    PressedHandler handler_;
    std::map<HotKeyID, Registration, IdOrder> registrations_;
    // Keys held down, so that auto-repeated presses are not reported again.
    std::set<unsigned int> heldKeys_;
    // The modifier that Num Lock sets, read again whenever the keyboard mapping changes.
    unsigned int numLockMask_ = 0;
};

}  // namespace mirvel
