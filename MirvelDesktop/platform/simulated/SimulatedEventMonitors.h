#pragma once

#include "platform/EventMonitors.h"

#include <algorithm>
#include <vector>

namespace mirvel {

// Event monitors in memory: tests deliver events to either side and inspect what is installed.
class SimulatedEventMonitors final : public EventMonitors {
public:
    struct Monitor {
        EventMonitorToken token;
        bool global = false;
        InputEventMask mask = 0;
        Handler handler;
    };

    // When set, every new monitor is refused, as on a desktop without input monitoring.
    bool refusesMonitors = false;

    std::optional<EventMonitorToken> addGlobalMonitor(InputEventMask mask, Handler handler) override {
        return add(true, mask, std::move(handler));
    }
    std::optional<EventMonitorToken> addLocalMonitor(InputEventMask mask, Handler handler) override {
        return add(false, mask, std::move(handler));
    }
    void removeMonitor(EventMonitorToken token) override {
        std::erase_if(monitors_, [&](const Monitor& monitor) { return monitor.token == token; });
    }

    // An event that went to another application.
    void deliverGlobal(const InputEvent& event) { deliver(true, event); }
    // An event that went to one of Mirvel's own windows.
    void deliverLocal(const InputEvent& event) { deliver(false, event); }

    const std::vector<Monitor>& monitors() const { return monitors_; }

private:
    std::optional<EventMonitorToken> add(bool global, InputEventMask mask, Handler handler) {
        if (refusesMonitors) return std::nullopt;
        const EventMonitorToken token{++lastToken_};
        monitors_.push_back({token, global, mask, std::move(handler)});
        return token;
    }

    // Handlers may add or remove monitors while being called; a removed one hears nothing more.
    void deliver(bool global, const InputEvent& event) {
        const auto snapshot = monitors_;
        for (const auto& monitor : snapshot) {
            const bool stillInstalled = std::any_of(monitors_.begin(), monitors_.end(), [&](const Monitor& installed) {
                return installed.token == monitor.token;
            });
            if (stillInstalled && monitor.global == global && (monitor.mask & eventMask(event.type)) != 0) monitor.handler(event);
        }
    }

    std::vector<Monitor> monitors_;
    std::uint64_t lastToken_ = 0;
};

}  // namespace mirvel
