#include "platform/linux/x11/X11HotKeyRegistrar.h"

#include <QSocketNotifier>

#include "platform/linux/x11/X11Connection.h"
#include "platform/linux/x11/X11ErrorTrap.h"
#include "platform/linux/x11/X11KeyTranslation.h"
#include "platform/linux/x11/X11ModifierMap.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <array>

namespace mirvel {
namespace {

// Statuses of registrations that never reached the server.
constexpr int keyNotOnKeyboard = -1;
static_assert(HotKeyRegistrar::takenStatus == BadAccess);

// The lock states a combination is grabbed in, so that Caps Lock and Num Lock do not stop it.
std::array<unsigned int, 4> lockVariants(unsigned int numLockMask) {
    return {0u, unsigned(LockMask), numLockMask, LockMask | numLockMask};
}

}  // namespace

X11HotKeyRegistrar::X11HotKeyRegistrar(std::shared_ptr<X11KeyGrabs> ownGrabs, QObject* parent)
    : QObject(parent), connection_(std::make_unique<X11Connection>()), ownGrabs_(std::move(ownGrabs)) {
    Display* display = connection_->display();
    // Held keys then repeat as presses without releases, which tells repeats from new presses.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    numLockMask_ = currentNumLockMask();
    XFlush(display);
    // Owned by this object as its Qt parent.
    auto* notifier = new QSocketNotifier(connection_->fileDescriptor(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &X11HotKeyRegistrar::processPendingEvents);
}

X11HotKeyRegistrar::~X11HotKeyRegistrar() {
    for (const auto& [id, registration] : registrations_) ungrab(registration);
    XSync(connection_->display(), False);
}

int X11HotKeyRegistrar::installPressedHandler(PressedHandler handler) {
    handler_ = std::move(handler);
    return 0;
}

void X11HotKeyRegistrar::removePressedHandler() { handler_ = nullptr; }

int X11HotKeyRegistrar::registerHotKey(std::uint32_t keyCode, std::uint64_t modifierFlags, HotKeyID id) {
    if (keyCode > 0xffff) return keyNotOnKeyboard;
    const auto keysym = x11KeysymForKeyCode(static_cast<std::uint16_t>(keyCode));
    if (!keysym) return keyNotOnKeyboard;
    Registration registration{*keysym, x11ModifierMask(modifierFlags), 0};
    const auto earlier = registrations_.find(id);
    if (earlier != registrations_.end() && earlier->second.keysym == registration.keysym &&
        earlier->second.modifiers == registration.modifiers) {
        return 0;
    }
    // The new grab first: one that is refused leaves the earlier combination in force.
    const int status = grab(registration);
    if (status != 0) return status;
    if (earlier != registrations_.end()) ungrab(earlier->second);
    registrations_[id] = registration;
    XFlush(connection_->display());
    return 0;
}

void X11HotKeyRegistrar::unregisterHotKey(HotKeyID id) {
    const auto found = registrations_.find(id);
    if (found == registrations_.end()) return;
    ungrab(found->second);
    registrations_.erase(found);
    XFlush(connection_->display());
}

int X11HotKeyRegistrar::grab(Registration& registration) {
    Display* display = connection_->display();
    registration.keyCode = XKeysymToKeycode(display, registration.keysym);
    if (registration.keyCode == 0) return keyNotOnKeyboard;
    X11ErrorTrap trap(display);
    for (const unsigned int locks : lockVariants(numLockMask_)) {
        XGrabKey(display, static_cast<int>(registration.keyCode), registration.modifiers | locks,
                 connection_->root(), False, GrabModeAsync, GrabModeAsync);
    }
    const auto error = trap.firstError();
    if (!error) {
        for (const unsigned int locks : lockVariants(numLockMask_))
            ownGrabs_->add(registration.keyCode, registration.modifiers | locks);
        return 0;
    }
    // Half a registration would fire only in some lock states: take back what was granted.
    ungrab(registration);
    registration.keyCode = 0;
    return *error;
}

void X11HotKeyRegistrar::ungrab(const Registration& registration) {
    if (registration.keyCode == 0) return;
    Display* display = connection_->display();
    X11ErrorTrap trap(display);
    for (const unsigned int locks : lockVariants(numLockMask_)) {
        XUngrabKey(display, static_cast<int>(registration.keyCode), registration.modifiers | locks,
                   connection_->root());
        ownGrabs_->remove(registration.keyCode, registration.modifiers | locks);
    }
}

unsigned int X11HotKeyRegistrar::currentNumLockMask() const {
    Display* display = connection_->display();
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    const unsigned int mask = numLock == 0 ? 0 : X11ModifierMap::read(display).maskOf(numLock);
    return mask == 0 ? Mod2Mask : mask;
}

void X11HotKeyRegistrar::processPendingEvents() {
    Display* display = connection_->display();
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
}

void X11HotKeyRegistrar::handle(XEvent& event) {
    switch (event.type) {
    case MappingNotify:
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request != MappingPointer) grabAgainAfterMappingChange();
        return;
    case KeyRelease:
        heldKeys_.erase(event.xkey.keycode);
        return;
    case KeyPress:
        break;
    default:
        return;
    }
    if (!heldKeys_.insert(event.xkey.keycode).second) return;
    const unsigned int ignored = LockMask | numLockMask_;
    const unsigned int modifiers = event.xkey.state & ~ignored & 0xff;
    for (const auto& [id, registration] : registrations_) {
        if (registration.keyCode != event.xkey.keycode || registration.modifiers != modifiers) continue;
        // The handler may unregister keys; the id is copied out before it runs.
        const HotKeyID pressed = id;
        if (handler_) handler_(pressed);
        return;
    }
}

void X11HotKeyRegistrar::grabAgainAfterMappingChange() {
    for (auto& [id, registration] : registrations_) ungrab(registration);
    numLockMask_ = currentNumLockMask();
    for (auto& [id, registration] : registrations_) grab(registration);
    XFlush(connection_->display());
}

}  // namespace mirvel
