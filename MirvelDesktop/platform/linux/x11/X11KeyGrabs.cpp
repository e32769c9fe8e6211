#include "platform/linux/x11/X11KeyGrabs.h"

namespace mirvel {

void X11KeyGrabs::add(unsigned int keyCode, unsigned int modifiers) { grabs_.emplace(keyCode, modifiers); }

void X11KeyGrabs::remove(unsigned int keyCode, unsigned int modifiers) { grabs_.erase({keyCode, modifiers}); }

bool X11KeyGrabs::takes(unsigned int keyCode, unsigned int modifiers) const {
    return grabs_.contains({keyCode, modifiers});
}

}  // namespace mirvel
