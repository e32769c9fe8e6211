#pragma once

#include "platform/Accessibility.h"
#include "platform/linux/atspi/AtspiSession.h"

#include <memory>

namespace mirvel {

// The accessibility trees of the desktop through AT-SPI. Main thread only.
class AtspiAccessibility final : public Accessibility {
public:
    explicit AtspiAccessibility(AtspiCallTiming timing = {});

    AccessibilityElementRef systemWideElement() const override;
    // An application that is not on the accessibility bus, or Mirvel itself, gives an element
    // that answers nothing.
    AccessibilityElementRef applicationElement(pid_t processIdentifier) const override;

private:
    std::shared_ptr<AtspiSession> session_;
};

}  // namespace mirvel
