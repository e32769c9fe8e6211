#pragma once

// moc cannot read the C++20 library headers that the environment brings in.
#ifndef Q_MOC_RUN
#include "environment/AppEnvironment.h"
#include "onboarding/OnboardingCompletion.h"
#endif

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace mirvel {

// Owns the onboarding window: built on first need with a fresh view, dropped when it closes, so
// that the next showing starts afresh. Start in the view ends onboarding: a completed one is
// stored first, then the window closes, then `onFinish` hears how it ended. Closing the window
// by other means only drops it; onboarding still waits. The controller lives as long as the
// application. Main thread only.
class OnboardingWindowController final : public QObject {
    Q_OBJECT

public:
    using OnFinish = std::function<void(OnboardingCompletion)>;
    using Action = std::function<void()>;

    static constexpr const char* windowTitle = "Welcome to Mirvel";

    // `openAccessibilitySettings` is what the view's "Open Settings" opens.
    OnboardingWindowController(AppEnvironment environment, OnFinish onFinish,
                                  Action openAccessibilitySettings = mirvel::openAccessibilitySettings,
                                  QObject* parent = nullptr);
    ~OnboardingWindowController() override;

    // The onboarding window while it exists.
    QWidget* window() const { return window_; }

    // Builds the window when there is none, centres it on its screen (at every call: a window
    // the user dragged away comes back), and brings it to the front with Mirvel active.
    void showWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeWindow();
    void finish(OnboardingCompletion completion);

    AppEnvironment environment_;
    OnFinish onFinish_;
    Action openAccessibilitySettings_;
    QPointer<QWidget> window_;
};

}  // namespace mirvel
