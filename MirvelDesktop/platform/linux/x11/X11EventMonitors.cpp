#include "platform/linux/x11/X11EventMonitors.h"

#include <QSocketNotifier>

#include "platform/KeyboardEvents.h"
#include "platform/linux/x11/X11Connection.h"
#include "platform/linux/x11/X11ErrorTrap.h"
#include "platform/linux/x11/X11Property.h"
#include "platform/linux/x11/X11KeyTranslation.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>

#include <unistd.h>

#include <array>
#include <vector>

namespace mirvel {
namespace {

constexpr unsigned int firstScrollButton = 4;
constexpr unsigned int lastScrollButton = 7;

InputEventType buttonEventType(unsigned int button) {
    if (button == Button1) return InputEventType::leftMouseDown;
    if (button == Button3) return InputEventType::rightMouseDown;
    return InputEventType::otherMouseDown;
}

}  // namespace

X11EventMonitors::X11EventMonitors(std::shared_ptr<const X11KeyGrabs> ownGrabs, QObject* parent)
    : QObject(parent), connection_(std::make_unique<X11Connection>()), ownGrabs_(std::move(ownGrabs)) {
    Display* display = connection_->display();
    int eventBase = 0, errorBase = 0;
    // Announcing 2.2 (raw events since 2.1) keeps raw events coming while another client holds
    // a grab: under 2.0 only the grabbing client gets them, so a click that the window manager
    // takes to focus a window (its passive grab on every unfocused window) would go unseen.
    int major = 2, minor = 2;
    if (XQueryExtension(display, "XInputExtension", &inputOpcode_, &eventBase, &errorBase)
        && XIQueryVersion(display, &major, &minor) == Success) {
        // Owned by this object as its Qt parent.
        auto* notifier = new QSocketNotifier(connection_->fileDescriptor(), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &X11EventMonitors::processPendingEvents);
    } else {
        inputOpcode_ = -1;
    }
    int xkbOpcode = 0, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    if (XkbQueryExtension(display, &xkbOpcode, &xkbEventBase_, &errorBase, &xkbMajor, &xkbMinor)) {
        // The keyboard's map is followed whether monitors are installed or not: a layout set
        // anew comes as a new keyboard, a changed key or modifier map as a map change.
        constexpr unsigned long keyboardMap = XkbKeySymsMask | XkbModifierMapMask;
        XkbSelectEventDetails(display, XkbUseCoreKbd, XkbMapNotify, keyboardMap, keyboardMap);
        XkbSelectEvents(display, XkbUseCoreKbd, XkbNewKeyboardNotifyMask, XkbNewKeyboardNotifyMask);
    } else {
        xkbEventBase_ = -1;
    }
    modifierMap_ = X11ModifierMap::read(display);
}

X11EventMonitors::~X11EventMonitors() { selectInputEvents(false); }

std::optional<EventMonitorToken> X11EventMonitors::addGlobalMonitor(InputEventMask mask, Handler handler) {
    return add(mask, Side::global, std::move(handler));
}

std::optional<EventMonitorToken> X11EventMonitors::addLocalMonitor(InputEventMask mask, Handler handler) {
    return add(mask, Side::local, std::move(handler));
}

void X11EventMonitors::removeMonitor(EventMonitorToken token) {
    monitors_.erase(token);
    if (monitors_.empty()) selectInputEvents(false);
}

std::optional<EventMonitorToken> X11EventMonitors::add(InputEventMask mask, Side side, Handler handler) {
    if (inputOpcode_ < 0) return std::nullopt;
    const EventMonitorToken token{nextToken_++};
    monitors_[token] = Monitor{mask, side, std::move(handler)};
    selectInputEvents(true);
    return token;
}

void X11EventMonitors::selectInputEvents(bool selected) {
    if (inputOpcode_ < 0 || selected == selected_) return;
    Display* display = connection_->display();
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    if (selected) {
        XISetMask(bits.data(), XI_RawKeyPress);
        XISetMask(bits.data(), XI_RawKeyRelease);
        XISetMask(bits.data(), XI_RawButtonPress);
    }
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
    XISelectEvents(display, connection_->root(), &mask, 1);
    if (xkbEventBase_ >= 0) {
        XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbGrabModsMask,
                              selected ? XkbGrabModsMask : 0);
    }
    XSync(display, False);
    selected_ = selected;
    // Modifiers held and locked since before the monitors started still count.
    if (selected) takeInitialKeyboardState();
}

void X11EventMonitors::takeInitialKeyboardState() {
    Display* display = connection_->display();
    heldModifiers_.clear();
    ownGrabKey_.reset();
    std::array<char, 32> keys{};
    XQueryKeymap(display, keys.data());
    for (unsigned int code = 0; code < 256; ++code) {
        if (!(keys[code / 8] & (1 << (code % 8)))) continue;
        const KeyMeaning key = meaningOf(code);
        if (key.isModifier && key.virtualKeyCode != virtual_key::capsLock) heldModifiers_[code] = key.virtualKeyCode;
    }
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    capsLocked_ = state.locked_mods & LockMask;
    grabModifiers_ = state.grab_mods;
}

void X11EventMonitors::processPendingEvents() {
    Display* display = connection_->display();
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (xkbEventBase_ >= 0 && event.type == xkbEventBase_) {
            handleKeyboardChange(reinterpret_cast<XkbEvent&>(event));
            continue;
        }
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != inputOpcode_
            || !XGetEventData(display, cookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        const auto detail = static_cast<unsigned int>(raw->detail);
        const unsigned long time = raw->time;
        const int type = cookie->evtype;
        XFreeEventData(display, cookie);
        // Handlers run after the event data is released: they may remove this very monitor.
        if (type == XI_RawKeyPress) handleKey(detail, true, time);
        else if (type == XI_RawKeyRelease) handleKey(detail, false, time);
        else if (type == XI_RawButtonPress) handleButton(detail, time);
    }
}

void X11EventMonitors::handleKeyboardChange(XkbEvent& event) {
    switch (event.any.xkb_type) {
    case XkbStateNotify:
        grabModifiers_ = event.state.grab_mods;
        return;
    case XkbMapNotify:
        XkbRefreshKeyboardMapping(&event.map);
        break;
    case XkbNewKeyboardNotify:
        break;
    default:
        return;
    }
    modifierMap_ = X11ModifierMap::read(connection_->display());
}

void X11EventMonitors::handleKey(unsigned int x11KeyCode, bool pressed, unsigned long serverTime) {
    const double seconds = timestamp(serverTime);
    const Receiver receiver = takenByOwnGrab(x11KeyCode, pressed) ? Receiver::ownGrab : Receiver::keyboardFocus;
    const auto [keyCode, isModifier] = meaningOf(x11KeyCode);
    if (!isModifier) {
        if (pressed) deliver({InputEventType::keyDown, keyCode, heldFlags(), seconds, std::nullopt}, receiver);
        return;
    }
    if (keyCode == virtual_key::capsLock) {
        if (pressed) capsLocked_ = !capsLocked_;
    } else if (pressed) {
        // A modifier that repeats while held changes nothing.
        if (!heldModifiers_.emplace(x11KeyCode, keyCode).second) return;
    } else {
        heldModifiers_.erase(x11KeyCode);
    }
    deliver({InputEventType::flagsChanged, keyCode, heldFlags(), seconds, std::nullopt}, receiver);
}

void X11EventMonitors::handleButton(unsigned int button, unsigned long serverTime) {
    // Wheel steps arrive as presses of buttons 4 to 7; they are not clicks.
    if (button >= firstScrollButton && button <= lastScrollButton) return;
    deliver({buttonEventType(button), 0, heldFlags(), timestamp(serverTime), std::nullopt}, Receiver::pointer);
}

bool X11EventMonitors::takenByOwnGrab(unsigned int x11KeyCode, bool pressed) {
    if (ownGrabKey_) {
        if (!pressed && *ownGrabKey_ == x11KeyCode) ownGrabKey_.reset();
        return true;
    }
    // XKB reports each change of the keyboard's state in order with the raw events, so the
    // state known here is the one that the server matches this press against.
    if (!pressed || !ownGrabs_->takes(x11KeyCode, grabModifiers_)) return false;
    ownGrabKey_ = x11KeyCode;
    return true;
}

X11EventMonitors::KeyMeaning X11EventMonitors::meaningOf(unsigned int x11KeyCode) const {
    const auto keyCode = static_cast<KeyCode>(x11KeyCode);
    const KeySym keysym = XkbKeycodeToKeysym(connection_->display(), keyCode, 0, 0);
    const std::uint16_t virtualKeyCode =
        keyCodeForX11Keysym(static_cast<X11Keysym>(keysym)).value_or(unmappedVirtualKeyCode);
    // A layout may put a modifier's symbol on a key that the modifier map does not name (AltGr
    // on Caps Lock sets its modifier through XKB's virtual modifiers), and the map may name a
    // key whose first level holds no modifier's symbol (Hyper and Meta on levels of their own).
    const bool isModifier = IsModifierKey(keysym) || modifierMap_.maskOf(keyCode) != 0;
    return {virtualKeyCode, isModifier};
}

void X11EventMonitors::deliver(InputEvent event, Receiver receiver) {
    if (!wanted(event.type)) return;
    // Raw events carry neither a window nor a position: the focus or the pointer is read when
    // the event is handled, milliseconds later, as it is then.
    event.windowId = ownWindowReceiving(receiver);
    const Side side = event.windowId ? Side::local : Side::global;
    std::vector<EventMonitorToken> tokens;
    for (const auto& [token, monitor] : monitors_) tokens.push_back(token);
    for (const auto& token : tokens) {
        // Looked up again for each call: an earlier handler may have removed this monitor.
        const auto found = monitors_.find(token);
        if (found == monitors_.end() || found->second.side != side) continue;
        if (!(found->second.mask & eventMask(event.type))) continue;
        const Handler handler = found->second.handler;
        handler(event);
    }
}

bool X11EventMonitors::wanted(InputEventType type) const {
    for (const auto& [token, monitor] : monitors_) {
        if (monitor.mask & eventMask(type)) return true;
    }
    return false;
}

std::optional<std::uintptr_t> X11EventMonitors::ownWindowReceiving(Receiver receiver) const {
    switch (receiver) {
    case Receiver::keyboardFocus: return ownWindowWithFocus();
    case Receiver::pointer: return ownWindowUnderPointer();
    // The own grabs are all on the root window.
    case Receiver::ownGrab: return connection_->root();
    }
    return std::nullopt;
}

std::optional<std::uintptr_t> X11EventMonitors::ownWindowWithFocus() const {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(connection_->display(), &focus, &revert);
    // While the focus follows the pointer, the keys go where the pointer is.
    if (focus == PointerRoot) return ownWindowUnderPointer();
    if (focus == None) return std::nullopt;
    return ownWindowAmongAncestors(focus);
}

std::optional<std::uintptr_t> X11EventMonitors::ownWindowUnderPointer() const {
    Display* display = connection_->display();
    X11ErrorTrap trap(display);
    Window window = connection_->root();
    for (;;) {
        Window root = None, child = None;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;
        if (!XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask) || child == None)
            return std::nullopt;
        if (isOwnWindow(child)) return child;
        window = child;
    }
}

std::optional<std::uintptr_t> X11EventMonitors::ownWindowAmongAncestors(unsigned long window) const {
    Display* display = connection_->display();
    X11ErrorTrap trap(display);
    while (window != None && window != connection_->root()) {
        if (isOwnWindow(window)) return window;
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return std::nullopt;
        if (children) XFree(children);
        window = parent;
    }
    return std::nullopt;
}

bool X11EventMonitors::isOwnWindow(unsigned long window) const {
    const auto property = X11Property::read(connection_->display(), window,
                                            connection_->atom("_NET_WM_PID"), false);
    if (!property) return false;
    const auto items = property->items32();
    return !items.empty() && static_cast<pid_t>(items.front()) == getpid();
}

std::uint64_t X11EventMonitors::heldFlags() const {
    std::uint64_t flags = capsLocked_ ? modifierFlags::capsLock : 0;
    for (const auto& [x11KeyCode, keyCode] : heldModifiers_) flags |= modifierFlagOfKey(keyCode).value_or(0);
    return flags;
}

double X11EventMonitors::timestamp(unsigned long serverTime) {
    if (serverTime < lastServerTime_ && lastServerTime_ - serverTime > 0x80000000ul) ++serverTimeWraps_;
    lastServerTime_ = serverTime;
    const std::uint64_t milliseconds = (serverTimeWraps_ << 32) + serverTime;
    return static_cast<double>(milliseconds) / 1000.0;
}

}  // namespace mirvel
