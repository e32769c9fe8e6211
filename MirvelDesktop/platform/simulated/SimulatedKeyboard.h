#pragma once

#include "platform/KeyboardEvents.h"

#include <functional>
#include <set>

namespace mirvel {

// Records posted events and answers key-state queries from a set of held keys.
class SimulatedKeyboard final : public KeyboardEvents {
public:
    bool isKeyDown(std::uint16_t keyCode) const override {
        ++keyStateQueries;
        return heldKeys.contains(keyCode);
    }

    bool post(const std::vector<KeyEvent>& events) override {
        if (refusesEvents) return false;
        posted.insert(posted.end(), events.begin(), events.end());
        if (onPost) onPost(events);
        return true;
    }

    std::set<std::uint16_t> heldKeys;
    bool refusesEvents = false;
    std::vector<KeyEvent> posted;
    mutable int keyStateQueries = 0;
    std::function<void(const std::vector<KeyEvent>&)> onPost;
};

}  // namespace mirvel
