/*
 * Creates, shows and closes the onboarding window, at most one at a time. showWindow reuses the
 * open window or has makeWindow build one around a new model and view. Start comes back through
 * the model's callback to finish, which saves the outcome, closes the window and tells the owner.
 * The event filter clears window_ on closing, so the next showing starts with fresh state.
 */
#include "onboarding/OnboardingWindowController.h"

#include "kit/WindowCentring.h"
#include "kit/WindowStacking.h"
#include "onboarding/OnboardingView.h"

#include <QEvent>
#include <QVBoxLayout>

namespace mirvel {

OnboardingWindowController::OnboardingWindowController(AppEnvironment environment, OnFinish onFinish,
                                                             Action openAccessibilitySettings, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      onFinish_(std::move(onFinish)),
      openAccessibilitySettings_(std::move(openAccessibilitySettings)) {}

OnboardingWindowController::~OnboardingWindowController() {
    // The window has no parent widget, so nothing else deletes it if it is still open; with none
    // open this deletes null, which does nothing.
    delete window_;
}

void OnboardingWindowController::showWindow() {
    if (!window_) window_ = makeWindow();
    centreOnScreen(*window_);
    bringToFront(*window_);
    // Comes last, as winId() has to name a window that exists on the desktop.
    environment_.desktop.windowing->requestActivation(window_->winId());
}

QWidget* OnboardingWindowController::makeWindow() {
    // The view's way back holds the controller weakly: once it is gone, Start does nothing.
    auto finish = [controller = QPointer(this)](OnboardingCompletion completion) {
        if (controller) controller->finish(completion);
    };
    // The environment and the settings action are passed as copies, not moved: each window built
    // after a close needs them again. Readiness is read afresh for each one.
    auto model = std::make_unique<OnboardingViewModel>(environment_, std::move(finish),
                                                          environment_.contextCaptureService->captureReadiness(),
                                                          openAccessibilitySettings_);

    // Closable and minimisable, never resized or maximised.
    auto* window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                            Qt::WindowCloseButtonHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QString::fromLatin1(windowTitle));
    window->setFixedSize(OnboardingView::width, OnboardingView::height);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new OnboardingView(std::move(model), window));
    // Without this filter window_ would not be cleared at the close event, and a showing before
    // the deferred deletion would pick up the closed window.
    window->installEventFilter(this);
    return window;
}

bool OnboardingWindowController::eventFilter(QObject* watched, QEvent* event) {
    // The window is on its way out (it deletes itself once closed): forget it now, so that the
    // next showing builds a new one.
    if (watched == window_ && event->type() == QEvent::Close) window_ = nullptr;
    return QObject::eventFilter(watched, event);
}

// Runs inside the click on Start, with the view still on the call stack. WA_DeleteOnClose deletes
// through the event loop, so the view outlives this call.
void OnboardingWindowController::finish(OnboardingCompletion completion) {
    // Any other outcome leaves the setting untouched.
    if (completion == OnboardingCompletion::completed) environment_.settings->setHasCompletedOnboarding(true);
    if (window_) window_->close();
    // Called after the close, whose event has already cleared window_, so a callback that shows
    // onboarding again gets a new window.
    if (onFinish_) onFinish_(completion);
}

}  // namespace mirvel
