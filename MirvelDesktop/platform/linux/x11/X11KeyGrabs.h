#pragma once

#include <set>
#include <utility>

namespace mirvel {

// The passive key grabs that this process holds on the root window, each as a key and the exact
// modifier state that sets it off. The server gives a press that one of them takes to this
// process alone, never to the focused application: the hot-key registrar records every grab
// the server granted it and every grab it let go, and the event monitors ask here whose a
// press is. Main thread only.
class X11KeyGrabs {
public:
    void add(unsigned int keyCode, unsigned int modifiers);
    void remove(unsigned int keyCode, unsigned int modifiers);
    // Whether a press of the key in this modifier state (the keyboard's grab state, locks
    // included) sets off one of the grabs.
    bool takes(unsigned int keyCode, unsigned int modifiers) const;

private:
    std::set<std::pair<unsigned int, unsigned int>> grabs_;
};

}  // namespace mirvel
