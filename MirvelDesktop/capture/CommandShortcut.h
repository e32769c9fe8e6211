#pragma once

#include "platform/KeyboardEvents.h"

#include <vector>

namespace mirvel {

// Command plus the key (8 copies, 9 pastes): Command down, key down, key up, Command up.
std::vector<KeyEvent> commandShortcutKeys(std::uint16_t keyCode);

}  // namespace mirvel
