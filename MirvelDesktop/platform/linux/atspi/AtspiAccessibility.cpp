/*
 * Hands out the root elements that a walk of the desktop's accessibility trees starts from, and
 * tells whether an application's focus is in a terminal. The live elements share ownership of the
 * one session, so they can outlive the object that made them.
 */
#include "platform/linux/atspi/AtspiAccessibility.h"

#include "platform/linux/atspi/AtspiElement.h"
#include "platform/linux/atspi/AtspiFocusFinder.h"
#include "platform/linux/atspi/AtspiSystemWideElement.h"

#include <unistd.h>

#include <functional>
#include <string>

namespace mirvel {

namespace {

// An application that cannot be reached: nothing on the bus has its process id.
class UnreachableApplication final : public AccessibilityElement {
public:
    explicit UnreachableApplication(pid_t processIdentifier) : processIdentifier_(processIdentifier) {}

    std::optional<AccessibilityValue> attribute(std::string_view) const override { return std::nullopt; }
    std::optional<AccessibilityValue> parameterizedAttribute(std::string_view,
                                                             const AccessibilityValue&) const override {
        return std::nullopt;
    }
    // Built from the process id alone, so two separate elements for process 42 hash alike.
    std::size_t hash() const override {
        return std::hash<std::string>{}("unreachable application " + std::to_string(processIdentifier_));
    }
    std::optional<pid_t> processIdentifier() const override { return processIdentifier_; }

private:
    pid_t processIdentifier_;
};

}  // namespace

AtspiAccessibility::AtspiAccessibility(AtspiCallTiming timing)
    : session_(std::make_shared<AtspiSession>(timing)) {}

AccessibilityElementRef AtspiAccessibility::systemWideElement() const {
    return std::make_shared<AtspiSystemWideElement>(session_);
}

AccessibilityElementRef AtspiAccessibility::applicationElement(pid_t processIdentifier) const {
    // The own process id is ruled out first, so the session is not asked for Mirvel's own tree.
    if (processIdentifier != getpid()) {
        if (auto application = session_->application(processIdentifier))
            return AtspiElement::make(session_, std::move(application));
    }
    // Reached for the own process and for one the session does not find, so the result is not null
    // in either case.
    return std::make_shared<UnreachableApplication>(processIdentifier);
}

bool AtspiAccessibility::focusedElementIsTerminal(pid_t processIdentifier) const {
    if (processIdentifier == getpid()) return false;
    const auto application = session_->application(processIdentifier);
    if (!application) return false;
    const auto focused = AtspiFocusFinder(*session_).focusedElement(application.get());
    // False also covers a focus that could not be found, so it does not prove that the focus is
    // elsewhere.
    return focused && session_->role(focused.get()) == ATSPI_ROLE_TERMINAL;
}

}  // namespace mirvel
