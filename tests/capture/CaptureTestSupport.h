#pragma once

#include "capture/AccessibilityContextCaptureService.h"
#include "capture/CapturePlatform.h"
#include "platform/simulated/SimulatedDesktop.h"

#include <exception>
#include <memory>
#include <optional>

namespace mirvel::testing {

// The outcome of a main-thread coroutine driven to its end on the virtual clock.
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool finished = false;
};

template <typename T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    try {
        outcome->value = co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->finished = true;
}

inline QCoro::Task<void> collectVoid(QCoro::Task<void> task, std::shared_ptr<Outcome<bool>> outcome) {
    try {
        co_await std::move(task);
        outcome->value = true;
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->finished = true;
}

// Starts the task now; the test then moves the clock.
template <typename T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task) {
    auto outcome = std::make_shared<Outcome<T>>();
    collect(std::move(task), outcome);
    return outcome;
}

inline std::shared_ptr<Outcome<bool>> start(QCoro::Task<void> task) {
    auto outcome = std::make_shared<Outcome<bool>>();
    collectVoid(std::move(task), outcome);
    return outcome;
}

// The error kind a finished outcome failed with, if it failed with a capture error.
template <typename T>
std::optional<ContextCaptureError::Kind> errorKind(const Outcome<T>& outcome) {
    if (!outcome.error) return std::nullopt;
    try {
        std::rethrow_exception(outcome.error);
    } catch (const ContextCaptureError& error) {
        return error.kind();
    } catch (...) {
        return std::nullopt;
    }
}

// One item holding the text as plain text.
inline PasteboardItem textItem(std::string text) {
    return PasteboardItem{{PasteboardEntry{std::string(pasteboard_type::plainText), std::move(text)}}};
}

// A simulated desktop with the capture wired onto it. Application 100 is frontmost unless a
// test says otherwise; Mirvel itself is process 1.
struct CaptureDesktop {
    static constexpr pid_t sourcePid = 100;

    CaptureDesktop(std::string appName = "Notes", std::optional<std::string> bundleIdentifier = std::nullopt)
        : source(desktop.addApplication(sourcePid, std::move(appName), std::move(bundleIdentifier))) {
        desktop.workspace.frontmost = sourcePid;
    }

    CapturePlatform platform() {
        return {desktop.accessibility, desktop.trust,    desktop.pasteboard, desktop.keyboard, desktop.workspace,
                desktop.eventMonitors, desktop.richText, desktop.scheduler,  desktop.log};
    }

    RunningApplication sourceInfo() const { return source.info; }

    // A new element of the source application.
    std::shared_ptr<SimulatedElement> element(std::optional<std::string> role = std::nullopt) {
        auto made = desktop.accessibility.makeElement(sourcePid);
        if (role) made->setText(ax::role, *role);
        return made;
    }

    // Makes the element the focus of the desktop and of the application.
    void focus(const std::shared_ptr<SimulatedElement>& element) {
        desktop.accessibility.systemWide().setElement(ax::focusedUIElement, element);
        desktop.accessibility.application(sourcePid).setElement(ax::focusedUIElement, element);
    }

    // The source answers Command+C with this plain text after the delay.
    void copiesText(std::string text, std::chrono::milliseconds delay = std::chrono::milliseconds(50)) {
        source.copyDelay = delay;
        source.copiedItems = {textItem(std::move(text))};
    }

    std::vector<KeyEvent> commandShortcut(std::uint16_t key) const {
        return {{virtual_key::command, true, modifier_flag::command},
                {key, true, modifier_flag::command},
                {key, false, modifier_flag::command},
                {virtual_key::command, false, 0}};
    }

    SimulatedDesktop desktop;
    SimulatedApplication& source;
};

}  // namespace mirvel::testing
