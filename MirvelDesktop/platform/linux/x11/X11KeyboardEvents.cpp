/*
 * Turns virtual key events into XTest key presses and answers whether a key is held at the moment.
 * A posted list is first translated whole into X key codes and only then sent, so a list that
 * cannot be translated leaves the keyboard untouched. Held modifiers come from crossing two server
 * answers, the pressed-key bitmap and the modifier map, while the terminal check decides which
 * keys Command becomes.
 */
#include "platform/linux/x11/X11KeyboardEvents.h"

#include "platform/linux/x11/TerminalWindow.h"
#include "platform/linux/x11/X11Connection.h"
#include "platform/linux/x11/X11DesktopWindows.h"
#include "platform/linux/x11/X11KeyTranslation.h"
#include "platform/linux/x11/X11ModifierMap.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>

namespace mirvel {
namespace {

struct FakeKey {
    KeyCode keyCode;
    bool down;
};

bool isCommandKey(std::uint16_t keyCode) {
    return keyCode == virtual_key::command || keyCode == virtual_key::rightCommand;
}

// The keymap holds one bit per key code, lowest bit first: key code 37 is byte 4, bit 5.
bool isDown(const std::array<char, 32>& keymap, KeyCode keyCode) {
    return keymap[keyCode / 8] & (1 << (keyCode % 8));
}

// Pressing or releasing a lock key toggles its lock, so those are never touched.
bool isLockKey(Display* display, KeyCode keyCode) {
    const KeySym keysym = XkbKeycodeToKeysym(display, keyCode, 0, 0);
    return keysym == XK_Caps_Lock || keysym == XK_Shift_Lock || keysym == XK_Num_Lock || keysym == XK_Scroll_Lock
        || keysym == XK_ISO_Level3_Lock || keysym == XK_ISO_Level5_Lock || keysym == XK_ISO_Group_Lock;
}

}  // namespace

X11KeyboardEvents::X11KeyboardEvents(FocusedElementIsTerminal focusedElementIsTerminal)
    : connection_(std::make_unique<X11Connection>()), focusedElementIsTerminal_(std::move(focusedElementIsTerminal)) {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    hasXTest_ = XTestQueryExtension(connection_->display(), &eventBase, &errorBase, &major, &minor);
}

// Defined here, where X11Connection is a complete type: unique_ptr needs that to delete it, and
// the header only declares the class.
X11KeyboardEvents::~X11KeyboardEvents() = default;

bool X11KeyboardEvents::isKeyDown(std::uint16_t keyCode) const {
    const auto keysym = x11KeysymForKeyCode(keyCode);
    if (!keysym) return false;
    Display* display = connection_->display();
    std::array<char, 32> keys{};
    XQueryKeymap(display, keys.data());
    int minimum = 0, maximum = 0;
    XDisplayKeycodes(display, &minimum, &maximum);
    // Any physical key that produces the symbol counts: maps may put one symbol on two keys.
    for (int code = minimum; code <= maximum; ++code) {
        const bool held = keys[static_cast<std::size_t>(code / 8)] & (1 << (code % 8));
        if (held && XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 0) == *keysym)
            return true;
    }
    return false;
}

bool X11KeyboardEvents::post(const std::vector<KeyEvent>& events) {
    if (!hasXTest_) return false;
    Display* display = connection_->display();
    // Asked once for the whole list, so that Command's press and release agree on whether Shift
    // goes with it.
    const bool terminal = activeWindowIsTerminal();
    // 0 when no key carries the symbol, which fails the call only if a Command event needs that
    // key.
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);

    // Modifiers the user still holds would join the synthesized keys (Shift turns Control+C
    // into the browsers' Control+Shift+C): they are let go around the sequence and held again.
    const auto held = heldModifierKeys();
    std::vector<FakeKey> keys;
    for (const KeyCode key : held) keys.push_back({key, false});
    for (const auto& event : events) {
        if (isCommandKey(event.keyCode)) {
            if (control == 0 || (terminal && shift == 0)) return false;
            if (event.keyDown) {
                // In a terminal, Command down, C down, C up, Command up becomes Control down,
                // Shift down, C down, C up, Shift up, Control up.
                keys.push_back({control, true});
                if (terminal) keys.push_back({shift, true});
            } else {
                if (terminal) keys.push_back({shift, false});
                keys.push_back({control, false});
            }
            continue;
        }
        const auto keysym = x11KeysymForKeyCode(event.keyCode);
        const KeyCode code = keysym ? XKeysymToKeycode(display, *keysym) : 0;
        if (code == 0) return false;
        keys.push_back({code, event.keyDown});
    }
    for (const KeyCode key : held) keys.push_back({key, true});
    for (const auto& key : keys) XTestFakeKeyEvent(display, key.keyCode, key.down, CurrentTime);
    // Xlib only buffers the fake events; without the flush they could wait there until a later
    // call.
    XFlush(display);
    return true;
}

std::vector<KeyCode> X11KeyboardEvents::heldModifierKeys() const {
    Display* display = connection_->display();
    std::array<char, 32> keymap{};
    XQueryKeymap(display, keymap.data());
    const auto modifierMap = X11ModifierMap::read(display);
    std::vector<KeyCode> held;
    for (const auto& [key, mask] : modifierMap.keys()) {
        // A key that sets only Lock is left with mask 0 and skipped; Num Lock usually sits on
        // another modifier, so it passes the mask and needs the symbol check.
        if ((mask & ~LockMask) != 0 && isDown(keymap, key) && !isLockKey(display, key)) held.push_back(key);
    }
    return held;
}

bool X11KeyboardEvents::activeWindowIsTerminal() const {
    const X11DesktopWindows windows(*connection_);
    const auto window = windows.activeWindow();
    // No active window counts as no terminal, so Command becomes Control alone.
    return window && isTerminalWindow(windows, *window, focusedElementIsTerminal_);
}

}  // namespace mirvel
