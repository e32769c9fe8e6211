#pragma once

#include "platform/AccessibilityElement.h"
#include "platform/linux/atspi/AtspiSession.h"

#include <memory>

namespace mirvel {

// The desktop as a whole: it answers only where the focus is ("AXFocusedApplication",
// "AXFocusedUIElement"), never inside Mirvel's own process.
class AtspiSystemWideElement final : public AccessibilityElement {
public:
    explicit AtspiSystemWideElement(std::shared_ptr<AtspiSession> session) : session_(std::move(session)) {}

    std::optional<AccessibilityValue> attribute(std::string_view name) const override;
    std::optional<AccessibilityValue> parameterizedAttribute(std::string_view name,
                                                             const AccessibilityValue& parameter) const override;
    std::size_t hash() const override;
    std::optional<pid_t> processIdentifier() const override { return std::nullopt; }

private:
    std::shared_ptr<AtspiSession> session_;
};

}  // namespace mirvel
