#pragma once

#include "platform/Accessibility.h"
#include "platform/AccessibilityTrust.h"
#include "platform/simulated/SimulatedElement.h"

#include <map>
#include <memory>
#include <vector>

namespace mirvel {

// Owns a scripted set of element trees: the desktop-wide element, one root per application
// and every element a test makes.
class SimulatedAccessibility final : public Accessibility {
public:
    SimulatedAccessibility();

    AccessibilityElementRef systemWideElement() const override { return systemWide_; }
    AccessibilityElementRef applicationElement(pid_t processIdentifier) const override;
    std::uint64_t startReadTimeBudget(std::chrono::milliseconds total) override { return timing_->account.start(total); }
    void endReadTimeBudget(std::uint64_t key) override { timing_->account.end(key); }
    void setReadTimeBudgetAside(std::uint64_t key, bool aside) override { timing_->account.setAside(key, aside); }

    // Makes every read take this long on the clock: applications slow to answer.
    void setReadDuration(std::chrono::milliseconds duration, ManualScheduler& clock) {
        timing_->setReadDuration(duration, clock);
    }

    SimulatedElement& systemWide() { return *systemWide_; }
    SimulatedElement& application(pid_t processIdentifier);

    // A new element of the application's tree; its hash is unique unless one is given (two
    // elements with one hash count as the same element).
    std::shared_ptr<SimulatedElement> makeElement(pid_t processIdentifier, std::optional<std::size_t> hash = std::nullopt);

private:
    std::shared_ptr<SimulatedReadTiming> timing_ = std::make_shared<SimulatedReadTiming>();
    std::shared_ptr<SimulatedElement> systemWide_;
    mutable std::map<pid_t, std::shared_ptr<SimulatedElement>> applications_;
    std::vector<std::shared_ptr<SimulatedElement>> elements_;
    mutable std::size_t nextHash_ = 1;
};

// Trust as a flag; the prompt can grant it at once, as if the user had already said yes.
class SimulatedAccessibilityTrust final : public AccessibilityTrust {
public:
    bool isProcessTrusted() const override { return trusted; }
    void requestTrustWithPrompt() override {
        ++promptCount;
        if (promptGrantsTrust) trusted = true;
    }

    bool trusted = true;
    bool promptGrantsTrust = false;
    int promptCount = 0;
};

}  // namespace mirvel
