#pragma once

#include "platform/AccessibilityTrust.h"
#include "platform/PreferencesStore.h"

#include <chrono>
#include <optional>
#include <string_view>

namespace mirvel {

// Trust on an X11 desktop: Mirvel can read other applications when an X11 display with the
// XTEST extension is reachable (the synthesized copy and paste need it) and the accessibility
// bus is enabled (org.a11y.Status IsEnabled on the session bus), or there is no accessibility
// bus to enable. Most toolkits only publish their trees while IsEnabled is true, so the
// "prompt" is turning it on: no user needs to be asked.
//
// IsEnabled lasts only as long as the session's accessibility bus, so the grant is remembered:
// the prompt records it in the preferences (and turns on the desktop's own lasting switch where
// there is one), and a trust made after that turns the bus on again at once.
class AtspiAccessibilityTrust final : public AccessibilityTrust {
public:
    // The preference that records the user's grant.
    static constexpr std::string_view grantedKey = "mirvel.accessibilityGranted";

    // Without preferences the grant is not remembered beyond this session's bus.
    explicit AtspiAccessibilityTrust(PreferencesStore* grants = nullptr,
                                     std::chrono::milliseconds callTimeout = std::chrono::milliseconds(500));

    bool isProcessTrusted() const override;
    void requestTrustWithPrompt() override;

private:
    bool hasDisplayWithXTest() const;
    bool isAccessibilityBusEnabledOrAbsent() const;
    void enableAccessibilityBus() const;

    PreferencesStore* grants_;
    std::chrono::milliseconds callTimeout_;
    mutable std::optional<bool> displayWithXTest_;
};

}  // namespace mirvel
