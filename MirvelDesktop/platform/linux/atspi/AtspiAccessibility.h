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
    std::uint64_t startReadTimeBudget(std::chrono::milliseconds total) override {
        return session_->startReadTimeBudget(total);
    }
    void endReadTimeBudget(std::uint64_t key) override { session_->endReadTimeBudget(key); }
    void setReadTimeBudgetAside(std::uint64_t key, bool aside) override { session_->setReadTimeBudgetAside(key, aside); }

    // Whether the element that holds the focus in the application is a terminal, where a
    // synthesized Control+C would interrupt the program running in it.
    bool focusedElementIsTerminal(pid_t processIdentifier) const;

private:
    std::shared_ptr<AtspiSession> session_;
};

}  // namespace mirvel
