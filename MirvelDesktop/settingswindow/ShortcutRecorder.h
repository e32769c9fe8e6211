#pragma once

#include "platform/InputEvent.h"
#include "shortcut/ModifierTapSequenceTracker.h"
#include "shortcut/ShortcutDescriptor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// What the click-to-record field does with the keyboard while it records: a key combination
// (one of the stored key table, with at least one modifier) or a double tap of one modifier.
// Time is read from the events' timestamps only, so a double tap is judged by when the keys
// moved, not by when the events were handled. No Qt here: the field feeds it translated events.
class ShortcutRecorder {
public:
    using ChangeHandler = std::function<void(const ShortcutDescriptor&)>;

    // What a key-down asks of the field around the recorder.
    enum class KeyDownOutcome {
        // The key names no shortcut: the field sounds the alert and keeps recording.
        refused,
        // A shortcut was recorded or Escape pressed: the field gives up the focus.
        finished,
    };

    static constexpr std::uint16_t escapeKeyCode = 53;
    static constexpr std::string_view recordingText = "Press shortcut or double-tap";
    static constexpr std::string_view placeholderText = "Click to record";

    const ShortcutDescriptor& shortcut() const { return shortcut_; }
    // Takes a shortcut chosen elsewhere; a recording under way keeps its text until it ends.
    void setShortcut(ShortcutDescriptor shortcut) { shortcut_ = std::move(shortcut); }
    void setOnShortcutChange(ChangeHandler handler) { onShortcutChange_ = std::move(handler); }

    bool isRecording() const { return isRecording_; }
    const std::optional<ModifierTapSequenceTracker>& modifierTapTracker() const { return modifierTapTracker_; }
    // What the field shows.
    std::string text() const;

    // A click: starts the recording, or starts it afresh.
    void beginRecording();
    // Back to idle with the shortcut as it stands; also what losing the focus does.
    void endRecording();

    // A key that is no modifier went down while recording. A recorded shortcut goes to the change
    // handler while the recording still stands; the recording ends after it.
    KeyDownOutcome handleKeyDown(const InputEvent& event);
    // A modifier key went down or up while recording; true when it completed a double tap,
    // which ends the recording.
    bool handleFlagsChanged(const InputEvent& event);

private:
    void record(const ShortcutDescriptor& shortcut);

    ChangeHandler onShortcutChange_;
    ShortcutDescriptor shortcut_ = ShortcutDescriptor::defaultShortcut();
    std::optional<ModifierTapSequenceTracker> modifierTapTracker_;
    bool isRecording_ = false;
    // Expires with the recorder, which a change handler may drop.
    std::shared_ptr<const bool> lifetime_ = std::make_shared<const bool>(true);
};

}  // namespace mirvel
