/*
 * Joins the simulated keyboard, workspace, pasteboard and monitors through two hooks set in the
 * constructor. Posted keys go to the monitors and to the application frontmost at that moment, and
 * activations change the front. Each effect is queued on the scheduler with its scripted delay, so
 * none takes place until the virtual clock gets there.
 */
#include "platform/simulated/SimulatedDesktop.h"

#include <algorithm>

namespace mirvel {
namespace {

// The action is taken by value so that it lives in the coroutine while it sleeps.
QCoro::Task<void> runAfter(Scheduler& scheduler, std::chrono::milliseconds delay, std::function<void()> action) {
    co_await scheduler.sleep(delay);
    action();
}

bool hasCommandKeyDown(const std::vector<KeyEvent>& events, std::uint16_t keyCode) {
    return std::any_of(events.begin(), events.end(), [keyCode](const KeyEvent& event) {
        return event.keyCode == keyCode && event.keyDown && (event.flags & modifier_flag::command) != 0;
    });
}

}  // namespace

SimulatedDesktop::SimulatedDesktop() {
    keyboard.onPost = [this](const std::vector<KeyEvent>& events) { deliver(events); };
    workspace.onActivate = [this](SimulatedApplication& application, std::optional<std::uint64_t> window) {
        // An application without an activation delay never comes to the front, even if it accepts
        // activation.
        if (!application.acceptsActivation || !application.activationDelay) return;
        const pid_t processIdentifier = application.info.processIdentifier;
        after(*application.activationDelay, [this, processIdentifier, window] {
            workspace.frontmost = processIdentifier;
            workspace.frontmostWindow = window;
        });
    };
}

SimulatedApplication& SimulatedDesktop::addApplication(pid_t processIdentifier, std::string name,
                                                       std::optional<std::string> bundleIdentifier) {
    return workspace.add({processIdentifier, std::move(name), std::move(bundleIdentifier)});
}

void SimulatedDesktop::after(std::chrono::milliseconds delay, std::function<void()> action) {
    // A QCoro task starts at once and runs on after its handle is dropped, so the result need not
    // be kept.
    runAfter(scheduler, delay, std::move(action));
}

void SimulatedDesktop::deliver(const std::vector<KeyEvent>& events) {
    // Comes before the check for a frontmost application: the monitors hear keys even when none is
    // in front.
    letTheMonitorsHear(events);
    if (!workspace.frontmost) return;
    // Fixed at posting: a change of front during the delay does not redirect the copy or paste.
    const pid_t target = *workspace.frontmost;
    auto& application = workspace.application(target);
    if (hasCommandKeyDown(events, virtual_key::c) && application.copyDelay) {
        after(*application.copyDelay, [this, target] {
            pasteboard.replaceContents(workspace.application(target).copiedItems, target);
        });
    }
    if (hasCommandKeyDown(events, virtual_key::v) && application.pasteDelay) {
        after(*application.pasteDelay, [this, target] {
            // The pasteboard is read when the delay ends. With a copy after 50 ms and a paste
            // after 20 ms posted together, the paste still gets the old contents.
            workspace.application(target).pastedTexts.push_back(pasteboard.fetch(pasteboard_type::plainText, target));
        });
    }
}

void SimulatedDesktop::letTheMonitorsHear(const std::vector<KeyEvent>& events) {
    std::vector<InputEvent> heard;
    for (const auto& event : events) {
        // Modifier keys are heard on press and release alike, other keys on press only: modifier
        // down, C down, C up, modifier up becomes three events.
        if (modifierFlagOfKey(event.keyCode)) {
            heard.push_back({.type = InputEventType::flagsChanged, .keyCode = event.keyCode, .modifierFlags = event.flags});
        } else if (event.keyDown) {
            heard.push_back({.type = InputEventType::keyDown, .keyCode = event.keyCode, .modifierFlags = event.flags});
        }
    }
    after(postedKeysHeardAfter, [this, heard] {
        for (const auto& event : heard) eventMonitors.deliverGlobal(event);
    });
}

}  // namespace mirvel
