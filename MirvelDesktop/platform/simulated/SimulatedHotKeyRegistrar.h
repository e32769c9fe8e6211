#pragma once

#include "platform/HotKeyRegistrar.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace mirvel {

// Hot keys in memory: tests script the statuses the platform answers with and press keys.
class SimulatedHotKeyRegistrar final : public HotKeyRegistrar {
public:
    struct Registration {
        std::uint32_t keyCode = 0;
        std::uint64_t modifierFlags = 0;
        HotKeyID id;
        bool operator==(const Registration&) const = default;
    };

    // Statuses the next calls answer with; 0 accepts. A refused registration leaves the earlier
    // combination of its id in force.
    int installStatus = 0;
    int registerStatus = 0;

    int installPressedHandler(PressedHandler handler) override {
        ++installCalls_;
        if (installStatus != 0) return installStatus;
        handler_ = std::move(handler);
        return 0;
    }
    void removePressedHandler() override { handler_ = nullptr; }

    int registerHotKey(std::uint32_t keyCode, std::uint64_t modifierFlags, HotKeyID id) override {
        if (registerStatus != 0) return registerStatus;
        unregisterHotKey(id);
        registrations_.push_back({keyCode, modifierFlags, id});
        return 0;
    }
    void unregisterHotKey(HotKeyID id) override {
        std::erase_if(registrations_, [&](const Registration& registration) { return registration.id == id; });
    }

    // The user pressing a combination; only a registered one reaches the handler, and the
    // answer tells whether it was registered.
    bool press(std::uint32_t keyCode, std::uint64_t modifierFlags) {
        const auto match = std::find_if(registrations_.begin(), registrations_.end(), [&](const Registration& registration) {
            return registration.keyCode == keyCode && registration.modifierFlags == modifierFlags;
        });
        if (match == registrations_.end()) return false;
        deliver(match->id);
        return true;
    }
    // A hot-key event with any id, as another registration in the process would produce.
    void deliver(HotKeyID id) {
        if (handler_) handler_(id);
    }

    const std::vector<Registration>& registrations() const { return registrations_; }
    bool hasPressedHandler() const { return static_cast<bool>(handler_); }
    int installCalls() const { return installCalls_; }

private:
    PressedHandler handler_;
    std::vector<Registration> registrations_;
    int installCalls_ = 0;
};

}  // namespace mirvel
