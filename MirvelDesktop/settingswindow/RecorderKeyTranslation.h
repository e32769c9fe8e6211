#pragma once

#include "platform/InputEvent.h"

#include <QKeyEvent>

#include <optional>

namespace mirvel {

// The shortcut recorder's reading of a Qt key event, in the virtual key codes and modifier
// bits that shortcuts are stored with (Super is Command, Alt is Option):
// - a modifier key going down or up gives a flags-changed event whose flags hold the state
//   after the change, whatever the windowing system reported for the key itself;
// - any other key going down gives a key-down event, with unmappedVirtualKeyCode for a key
//   outside the stored key table, Escape and the modifiers (keypad keys included); a key of the
//   digit row held with Shift is that digit, whatever symbol the layout gives it there;
// - any other key going up gives nothing.
// The timestamp is the event's own, in seconds.
std::optional<InputEvent> recorderInputEvent(const QKeyEvent& event);

}  // namespace mirvel
