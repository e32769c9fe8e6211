#pragma once

// moc cannot read the C++20 library headers that the environment brings in.
#ifndef Q_MOC_RUN
#include "environment/AppEnvironment.h"
#include "onboarding/OnboardingCompletion.h"
#include "onboarding/OnboardingContentPlan.h"
#endif

#include <QObject>

#include <functional>

namespace mirvel {

// The onboarding view's state and actions, apart from its widgets. The state lives as long as
// the window: a new window starts afresh. Main thread only; nothing here is stored, except
// through `finish`.
class OnboardingViewModel final : public QObject {
    Q_OBJECT

public:
    using Finish = std::function<void(OnboardingCompletion)>;
    using Action = std::function<void()>;

    // `readiness` is the permission as it was when the window was built;
    // `openAccessibilitySettings` shows where the desktop turns accessibility on.
    OnboardingViewModel(AppEnvironment environment, Finish finish, CaptureReadiness readiness,
                           Action openAccessibilitySettings = mirvel::openAccessibilitySettings,
                           QObject* parent = nullptr);

    CaptureReadiness readiness() const { return readiness_; }
    bool didRequestAccessibility() const { return didRequestAccessibility_; }
    bool suppressesFutureOnboarding() const { return suppressesFutureOnboarding_; }
    OnboardingContentPlan plan() const;

    // Reads the permission again, never asking for it: when the view comes on screen, whenever
    // Mirvel becomes active, on Refresh and after "Open Settings".
    void refreshReadiness();
    // "Open Settings": turns on what Mirvel needs to read selections, opens the desktop's
    // accessibility settings and reads the permission again.
    void requestAccessibilityAccess();
    // The "Don't show this again" box.
    void setSuppressesFutureOnboarding(bool suppresses);
    // Start: ends onboarding, only once the permission is there.
    void start();

signals:
    // Something the plan shows may have changed.
    void changed();

private:
    AppEnvironment environment_;
    Finish finish_;
    Action openAccessibilitySettings_;
    CaptureReadiness readiness_;
    bool didRequestAccessibility_ = false;
    bool suppressesFutureOnboarding_ = false;
};

}  // namespace mirvel
