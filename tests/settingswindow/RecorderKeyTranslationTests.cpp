/*
 * Checks how a Qt key event becomes the input event used for shortcuts, with its stored key code,
 * modifier bits and time in seconds. translate() builds a Qt event and passes it on, while
 * keyDown() and flagsChanged() build the expected results that the table compares as whole values.
 * The digit row test builds its own events because it needs scan codes.
 */
#include "settingswindow/RecorderKeyTranslation.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

constexpr std::uint64_t shift = modifierFlags::shift, control = modifierFlags::control, option = modifierFlags::option,
                        command = modifierFlags::command;

// The default of 1500 milliseconds matches the 1.5 seconds in keyDown() and flagsChanged(). Change
// them together, or the table rows that expect an event will fail on the timestamp.
std::optional<InputEvent> translate(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, ulong milliseconds = 1500) {
    QKeyEvent event(type, key, modifiers);
    event.setTimestamp(milliseconds);
    return recorderInputEvent(event);
}

InputEvent keyDown(std::uint16_t keyCode, std::uint64_t flagsHeld) {
    return {.type = InputEventType::keyDown, .keyCode = keyCode, .modifierFlags = flagsHeld, .timestamp = 1.5};
}

// flagsAfter is the modifier state once the key has moved, which can differ from what Qt reports
// with the event.
InputEvent flagsChanged(std::uint16_t keyCode, std::uint64_t flagsAfter) {
    return {.type = InputEventType::flagsChanged, .keyCode = keyCode, .modifierFlags = flagsAfter, .timestamp = 1.5};
}

struct TranslationCase {
    const char* label;
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::optional<InputEvent> expected;
};

TEST(RecorderKeyTranslation, ReadsQtKeysAsStoredKeyCodesAndModifierBits) {
    // Qt's Meta becomes command and Alt becomes option. For a modifier key, its own bit follows
    // the direction of the event and not Qt's flags: Alt going down with no modifier reported
    // gives option, and Alt going up with Alt still reported gives 0. Releasing an ordinary key
    // gives no event, while releasing a modifier does. Keys outside the table still give a
    // keyDown, with the unmapped code and the modifiers held.
    const TranslationCase cases[] = {
        {"letter with Super and Shift", QEvent::KeyPress, Qt::Key_L, Qt::MetaModifier | Qt::ShiftModifier, keyDown(37, command | shift)},
        {"digit with Ctrl and Alt", QEvent::KeyPress, Qt::Key_7, Qt::ControlModifier | Qt::AltModifier, keyDown(26, control | option)},
        {"space", QEvent::KeyPress, Qt::Key_Space, Qt::AltModifier, keyDown(49, option)},
        {"return", QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier, keyDown(36, control)},
        {"Shift+Tab arrives as back-tab", QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier, keyDown(48, shift)},
        {"escape", QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, keyDown(53, 0)},
        {"a key outside the table", QEvent::KeyPress, Qt::Key_F5, Qt::MetaModifier, keyDown(unmappedVirtualKeyCode, command)},
        {"a keypad digit is not the digit row's", QEvent::KeyPress, Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier,
         keyDown(unmappedVirtualKeyCode, control)},
        {"a shifted digit's symbol is outside the table", QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier,
         keyDown(unmappedVirtualKeyCode, shift)},
        {"a key going up", QEvent::KeyRelease, Qt::Key_L, Qt::MetaModifier, std::nullopt},
        {"Alt going down, its own bit not yet reported", QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, flagsChanged(58, option)},
        {"Alt going up, its own bit still reported", QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, flagsChanged(58, 0)},
        {"Super going down with Shift held", QEvent::KeyPress, Qt::Key_Super_L, Qt::ShiftModifier, flagsChanged(55, command | shift)},
        {"right Super", QEvent::KeyPress, Qt::Key_Super_R, Qt::NoModifier, flagsChanged(54, command)},
        {"Meta is Super", QEvent::KeyRelease, Qt::Key_Meta, Qt::MetaModifier | Qt::ControlModifier, flagsChanged(55, control)},
        {"Ctrl", QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, flagsChanged(59, control)},
        {"Shift", QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, flagsChanged(56, shift)},
        {"Caps Lock changes flags but is no shortcut modifier", QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier, flagsChanged(57, 0)},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(translate(testCase.type, testCase.key, testCase.modifiers), testCase.expected) << testCase.label;
    }
}

TEST(RecorderKeyTranslation, ADigitRowKeyHeldWithShiftIsItsDigit) {
    const auto shifted = [](int key, quint32 scanCode, Qt::KeyboardModifiers modifiers) {
        // The fourth argument is the native scan code. With Shift held, Qt names the symbol, such
        // as the exclamation mark, so the scan code is what tells which digit key was pressed.
        // Scan code 10 gives the code for 1, and 19 the code for 0.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, 0, 0);
        return recorderInputEvent(event)->keyCode;
    };
    EXPECT_EQ(shifted(Qt::Key_Exclam, 10, Qt::ShiftModifier | Qt::ControlModifier), 18) << "1";
    EXPECT_EQ(shifted(Qt::Key_ParenRight, 19, Qt::ShiftModifier), 29) << "0";
    // Same symbol and scan code as the first case, but without Shift the scan code is not
    // consulted.
    EXPECT_EQ(shifted(Qt::Key_Exclam, 10, Qt::ControlModifier), unmappedVirtualKeyCode) << "no Shift: the symbol's own key";
    EXPECT_EQ(shifted(Qt::Key_Plus, 21, Qt::ShiftModifier), unmappedVirtualKeyCode) << "outside the digit row";
}

TEST(RecorderKeyTranslation, KeepsTheEventTimeInSeconds) {
    // 123456 milliseconds must become 123.456 seconds, so a division that dropped the fraction
    // would fail. Alt is a modifier, so this takes the flagsChanged path.
    const auto event = translate(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, 123456);
    ASSERT_TRUE(event);
    EXPECT_DOUBLE_EQ(event->timestamp, 123.456);
}

}  // namespace
}  // namespace mirvel
