#include "settingswindow/ShortcutRecorder.h"

namespace mirvel {

std::string ShortcutRecorder::text() const {
    return isRecording_ ? std::string(recordingText) : shortcut_.displayText();
}

void ShortcutRecorder::beginRecording() {
    modifierTapTracker_.reset();
    isRecording_ = true;
}

void ShortcutRecorder::endRecording() {
    modifierTapTracker_.reset();
    isRecording_ = false;
}

ShortcutRecorder::KeyDownOutcome ShortcutRecorder::handleKeyDown(const InputEvent& event) {
    // A key spoils a held modifier's press, or breaks the sequence between two taps.
    if (modifierTapTracker_) modifierTapTracker_->handleKeyDown(event);
    if (event.keyCode == escapeKeyCode) {
        endRecording();
        return KeyDownOutcome::finished;
    }
    const auto recorded = ShortcutDescriptor::fromEvent(event);
    if (!recorded) return KeyDownOutcome::refused;
    record(*recorded);
    return KeyDownOutcome::finished;
}

bool ShortcutRecorder::handleFlagsChanged(const InputEvent& event) {
    // Caps Lock and the function key play no part in a recording.
    const auto modifier = shortcutModifierFromKeyCode(event.keyCode);
    if (!modifier) return false;
    const bool isDown = (event.modifierFlags & flagBit(*modifier)) != 0;
    if (!modifierTapTracker_ || modifierTapTracker_->modifier != *modifier) {
        // A sequence starts only with a press; a release of a modifier pressed before the
        // recording began, or of one another sequence did not follow, starts nothing.
        if (!isDown) {
            modifierTapTracker_.reset();
            return false;
        }
        modifierTapTracker_.emplace(*modifier);
    }
    if (!modifierTapTracker_->handleFlagsChanged(event)) return false;
    record({
        .kind = ShortcutDescriptorKind::doubleTapModifier,
        .modifierFlagsRawValue = flagBit(*modifier),
        .modifierTapRawValue = std::string(enumName(*modifier)),
    });
    return true;
}

void ShortcutRecorder::record(const ShortcutDescriptor& shortcut) {
    shortcut_ = shortcut;
    // The handler runs while the recording still stands, then the recording ends. It goes
    // through copies: the handler may hand the recorder a new handler, or hide and drop the
    // field that owns it, in which case nothing is left to end.
    if (onShortcutChange_) {
        const ChangeHandler handler = onShortcutChange_;
        const std::weak_ptr<const bool> stillHere = lifetime_;
        handler(ShortcutDescriptor(shortcut));
        if (stillHere.expired()) return;
    }
    endRecording();
}

}  // namespace mirvel
