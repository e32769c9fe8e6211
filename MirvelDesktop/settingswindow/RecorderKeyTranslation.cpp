#include "settingswindow/RecorderKeyTranslation.h"

#include "platform/KeyboardEvents.h"
#include "settingswindow/ShortcutRecorder.h"
#include "shortcut/ShortcutModifier.h"

#include <string_view>

namespace mirvel {
namespace {

constexpr std::uint16_t capsLockKeyCode = 57;

std::uint64_t modifierFlagsOf(Qt::KeyboardModifiers modifiers) {
    std::uint64_t flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= modifierFlags::shift;
    if (modifiers & Qt::ControlModifier) flags |= modifierFlags::control;
    if (modifiers & Qt::AltModifier) flags |= modifierFlags::option;
    if (modifiers & Qt::MetaModifier) flags |= modifierFlags::command;
    return flags;
}

// The modifier key's code; Caps Lock counts, as a key that is no shortcut modifier.
std::optional<std::uint16_t> modifierKeyCode(int key) {
    switch (key) {
    case Qt::Key_Shift: return virtual_key::shift;
    case Qt::Key_Control: return virtual_key::control;
    case Qt::Key_Alt: return virtual_key::option;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return virtual_key::command;
    case Qt::Key_Super_R: return virtual_key::rightCommand;
    case Qt::Key_CapsLock: return capsLockKeyCode;
    default: return std::nullopt;
    }
}

// The name the stored key table gives the key, when it has one.
std::optional<std::string_view> keyTableName(int key) {
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", digits = "0123456789";
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return letters.substr(static_cast<std::size_t>(key - Qt::Key_A), 1);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return digits.substr(static_cast<std::size_t>(key - Qt::Key_0), 1);
    switch (key) {
    case Qt::Key_Space: return "Space";
    case Qt::Key_Return: return "Return";
    // Shift+Tab reaches Qt as the back-tab key.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return "Tab";
    default: return std::nullopt;
    }
}

// With Shift held, a key of the digit row reports the symbol it types ("!" for 1 on many
// layouts, the digit itself on others); the X server's key codes 10 to 19 are that row, 1 to 0,
// on every PC keyboard, so the key is named by its place.
std::optional<std::string_view> shiftedDigitRowName(const QKeyEvent& event) {
    static constexpr std::string_view digitRow = "1234567890";
    const quint32 scanCode = event.nativeScanCode();
    if (!(event.modifiers() & Qt::ShiftModifier) || scanCode < 10 || scanCode > 19) return std::nullopt;
    return digitRow.substr(scanCode - 10, 1);
}

std::uint16_t keyCodeOf(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Escape) return ShortcutRecorder::escapeKeyCode;
    // A keypad digit is another key than the digit row's, and none of the table.
    if (event.modifiers() & Qt::KeypadModifier) return unmappedVirtualKeyCode;
    auto name = keyTableName(event.key());
    if (!name) name = shiftedDigitRowName(event);
    if (!name) return unmappedVirtualKeyCode;
    for (const auto& [code, tableName] : ShortcutDescriptor::keyNames()) {
        if (tableName == *name) return static_cast<std::uint16_t>(code);
    }
    return unmappedVirtualKeyCode;
}

}  // namespace

std::optional<InputEvent> recorderInputEvent(const QKeyEvent& event) {
    const bool isPress = event.type() == QEvent::KeyPress;
    InputEvent translated{
        .keyCode = 0,
        .modifierFlags = modifierFlagsOf(event.modifiers()),
        .timestamp = static_cast<double>(event.timestamp()) / 1000.0,
    };
    if (const auto modifierCode = modifierKeyCode(event.key())) {
        translated.type = InputEventType::flagsChanged;
        translated.keyCode = *modifierCode;
        // Whether the key's own bit is in the reported state differs between windowing
        // systems; the press or release itself says whether it is held afterwards.
        if (const auto modifier = shortcutModifierFromKeyCode(*modifierCode)) {
            const std::uint64_t own = flagBit(*modifier);
            translated.modifierFlags = isPress ? translated.modifierFlags | own : translated.modifierFlags & ~own;
        }
        return translated;
    }
    if (!isPress) return std::nullopt;
    translated.type = InputEventType::keyDown;
    translated.keyCode = keyCodeOf(event);
    return translated;
}

}  // namespace mirvel
