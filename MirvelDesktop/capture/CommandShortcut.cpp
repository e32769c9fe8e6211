#include "capture/CommandShortcut.h"

namespace mirvel {

bool synthesizeCommandShortcut(KeyboardEvents& keyboard, std::uint16_t keyCode) {
    return keyboard.post({
        {virtual_key::command, true, modifier_flag::command},
        {keyCode, true, modifier_flag::command},
        {keyCode, false, modifier_flag::command},
        {virtual_key::command, false, 0},
    });
}

}  // namespace mirvel
