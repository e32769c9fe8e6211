#pragma once

#include "platform/AccessibilityTrust.h"

#include <chrono>
#include <optional>

namespace mirvel {

// Trust on an X11 desktop: Mirvel can read other applications when an X11 display with the
// XTEST extension is reachable (the synthesized copy and paste need it) and the accessibility
// bus is enabled (org.a11y.Status IsEnabled on the session bus), or there is no accessibility
// bus to enable. Most toolkits only publish their trees while IsEnabled is true, so the
// "prompt" is turning it on: no user needs to be asked.
class AtspiAccessibilityTrust final : public AccessibilityTrust {
public:
    explicit AtspiAccessibilityTrust(std::chrono::milliseconds callTimeout = std::chrono::milliseconds(500));

    bool isProcessTrusted() const override;
    void requestTrustWithPrompt() override;

private:
    bool hasDisplayWithXTest() const;
    bool isAccessibilityBusEnabledOrAbsent() const;

    std::chrono::milliseconds callTimeout_;
    mutable std::optional<bool> displayWithXTest_;
};

}  // namespace mirvel
