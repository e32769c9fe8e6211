#pragma once

#include "platform/KeyboardEvents.h"

#include <vector>

namespace mirvel {

// Command plus the key (8 copies, 9 pastes): Command down, key down, key up, Command up.
std::vector<KeyEvent> commandShortcutKeys(std::uint16_t keyCode);

// Posts the command shortcut. False when the events could not be made; then nothing was posted.
bool synthesizeCommandShortcut(KeyboardEvents& keyboard, std::uint16_t keyCode);

}  // namespace mirvel
