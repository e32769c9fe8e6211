/*
 * Builds a Command shortcut as four key events; only the last, Command's own release, carries no
 * modifier flag.
 */
#include "capture/CommandShortcut.h"

namespace mirvel {

std::vector<KeyEvent> commandShortcutKeys(std::uint16_t keyCode) {
    return {
        {virtual_key::command, true, modifier_flag::command},
        {keyCode, true, modifier_flag::command},
        {keyCode, false, modifier_flag::command},
        {virtual_key::command, false, 0},
    };
}

}  // namespace mirvel
