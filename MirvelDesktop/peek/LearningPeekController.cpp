/*
 * Runs the peek's floating panel: presents and hides it, fits it to its content, and reacts to
 * activation changes and clicks elsewhere. show() readies a transparent panel and presents it a
 * turn of the main thread later; it becomes opaque once the coordinator no longer awaits
 * activation. Content changes take another deferred path, which ends in an animated resize. Tasks
 * and callbacks can outlive the controller, so they hold QPointers and test them before use. A new
 * presentation or layout first cancels the one under way.
 */
#include "peek/LearningPeekController.h"

#include "floating/ContentRounding.h"
#include "floating/MirvelFloatingPanel.h"
#include "floating/ScreenChoice.h"
#include "floating/TargetedActivation.h"
#include "peek/LearningPeekRootView.h"
#include "peek/LearningPeekSizing.h"

#include <chrono>
#include <cmath>

namespace mirvel {
namespace {

using namespace std::chrono_literals;

// Rounds to the nearest pixel: 319.6 becomes 320, where a plain cast to int would give 319.
QSize windowSize(ScreenSize size) { return {int(std::lround(size.width)), int(std::lround(size.height))}; }

// A turn of the main thread: the step after it runs once the work already waiting has run.
QCoro::Task<void> yieldOnce(Scheduler& scheduler) { co_await scheduler.sleep(0ms); }

}  // namespace

LearningPeekController::LearningPeekController(AppEnvironment environment, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      logger_(*environment_.desktop.log, "AssistPanel"),
      model_(environment_.repository),
      clickOutsideMonitors_(*environment_.desktop.eventMonitors, *this,
                            [this](const InputEvent& event) { handleClickOutside(event); }) {
    const WindowFill fill =
        environment_.desktop.windowing->isCompositing() ? WindowFill::translucent : WindowFill::opaque;
    panel_ = std::make_unique<MirvelFloatingPanel>(windowSize(learningPeekMetrics::initialContentSize), true, fill,
                                                   environment_.desktop.windowing);
    panel_->setWindowTitle("Learning Peek");
    panel_->setMovableByBackground(true);

    // These become null when the controller or the panel is destroyed, so the callbacks below can
    // be called late and do nothing.
    const QPointer<LearningPeekController> self(this);
    const QPointer<MirvelFloatingPanel> panel(panel_.get());
    coordinator_ = AssistPanelPresentationCoordinator::make({
        .activateApp =
            [self] {
                if (!self) return;
                requestTargetedActivation(*self->environment_.desktop.windowing, self->panel_->nativeId(),
                                          "learning peek presentation", self->logger_);
            },
        .bringPanelToFront =
            [panel](bool makeKey) {
                if (panel) panel->orderFront(makeKey);
            },
        .isAppActive = [self] { return self && self->environment_.desktop.windowing->isApplicationActive(); },
        // The last re-assertion can end a wait that no activation ended: the peek must not
        // stay on screen transparent.
        .scheduleReassertion =
            [self, schedule = AssistPanelPresentationCoordinator::reassertionScheduler(*environment_.desktop.scheduler)](
                AssistPanelPresentationCoordinator::Action reassert) {
                schedule([self, reassert = std::move(reassert)] {
                    reassert();
                    if (self && self->panel_->isShown()) self->makeOpaqueUnlessAwaitingActivation();
                });
            },
    });

    // The callback only schedules the resize, so the content is measured a turn later and not
    // inside the root view's own call.
    rootView_ = new LearningPeekRootView(model_, [self] {
        if (self) self->scheduleResizeToFitContent();
    });
    panel_->setContent(rootView_);
    applyContentRounding(*panel_, *rootView_);
    // Gives the panel a fitted frame before the first show().
    layoutPanel();
}

// The animation, a child of this object, would outlive the panel it animates by a moment.
LearningPeekController::~LearningPeekController() { stopResizeAnimation(); }

void LearningPeekController::show(bool passive) {
    // An earlier show() may still be waiting for its turn; without this, both would present the
    // peek.
    cancelPendingPresentation();
    // Off the screen and transparent, the panel does not reveal the reload or the jump to its new
    // size.
    panel_->orderOut();
    panel_->setWindowOpacity(0);
    model_.reload();
    clickOutsideMonitors_.install();
    const QPointer<LearningPeekController> self(this);
    pendingPresentation_ = MainTask::start(
        [self, passive, scheduler = environment_.desktop.scheduler](CancellationFlag cancellation) -> QCoro::Task<void> {
            co_await yieldOnce(*scheduler);
            // During the wait the controller may have been destroyed, or hide() or a newer show()
            // may have cancelled this task. The scheduler is captured separately, so the wait
            // itself does not depend on self.
            if (!self || cancellation.isCancelled()) co_return;
            self->layoutPanel();
            // Read again after the layout, so a cancellation made while it ran still stops the
            // presentation.
            if (cancellation.isCancelled()) co_return;
            self->coordinator_->present(passive);
            // While the activation is awaited the peek stays transparent; the activation or
            // the end of the wait makes it opaque.
            self->makeOpaqueUnlessAwaitingActivation();
            // The presentation is done, so a later hide() finds nothing left to cancel.
            self->pendingPresentation_.reset();
        });
}

void LearningPeekController::hide() {
    cancelPendingPresentation();
    coordinator_->invalidatePresentation();
    clickOutsideMonitors_.remove();
    // Undoes the zero opacity set by a show() that did not get as far as making the peek visible.
    makeOpaque();
    panel_->orderOut();
}

void LearningPeekController::handleResignActive() {
    // Drops a show() that has not yet reached present(). One that has reached it is covered by the
    // coordinator's check below.
    cancelPendingPresentation();
    makeOpaque();
    // A presentation still waiting for its activation keeps the peek up.
    if (coordinator_->isAwaitingActivation()) return;
    coordinator_->invalidatePresentation();
    clickOutsideMonitors_.remove();
    if (panel_->isShown()) panel_->orderOut();
}

void LearningPeekController::handleBecomeActive() {
    // The wait is ended first; opacity follows a turn later, after the layout, so the peek appears
    // at its fitted size.
    coordinator_->completePendingActivation();
    const QPointer<LearningPeekController> self(this);
    MainTask::start([self, scheduler = environment_.desktop.scheduler](CancellationFlag) -> QCoro::Task<void> {
        co_await yieldOnce(*scheduler);
        // This task is not kept in pendingPresentation_, so hide() cannot cancel it. If the peek
        // was hidden during the turn, this test ends the task.
        if (!self || !self->panel_->isShown()) co_return;
        self->layoutPanel();
        self->makeOpaque();
    });
}

QRect LearningPeekController::fittedGeometry() const {
    // A shown peek stays on its screen; a hidden one opens where the pointer is.
    const auto screen = preferredScreen(*panel_, *environment_.desktop.screens);
    // With no screen to choose, a default rectangle serves for both measuring and placing.
    const ScreenRect visibleFrame = screen ? screen->visibleFrame : ScreenRect{};
    const ScreenRect frame = peekFrame(visibleFrame, rootView_->fittingContentSize(visibleFrame));
    // The frame is computed in screen space and has to be converted before the panel can use it.
    return environment_.desktop.screens->space().toWindowGeometry(frame);
}

void LearningPeekController::layoutPanel() {
    // A running animation would write its own geometry over the frame set here.
    stopResizeAnimation();
    const QRect geometry = fittedGeometry();
    // The size is locked first, so the new frame does not meet the limits of the previous size.
    panel_->lockContentSize(geometry.size());
    panel_->setFrame(geometry);
}

// Several requests may be waiting at once. Each measures anew and replaces the animation of the
// one before it.
void LearningPeekController::scheduleResizeToFitContent() {
    const QPointer<LearningPeekController> self(this);
    MainTask::start([self, scheduler = environment_.desktop.scheduler](CancellationFlag) -> QCoro::Task<void> {
        co_await yieldOnce(*scheduler);
        if (self) self->resizeToFitContent();
    });
}

void LearningPeekController::resizeToFitContent() {
    stopResizeAnimation();
    // Read after the stop, so a resize that interrupts another one starts from the size reached so
    // far.
    const QRect start = panel_->frame();
    const QRect end = fittedGeometry();
    // The size stays locked, except for the span the animation passes through.
    panel_->setMinimumSize(start.size().boundedTo(end.size()));
    // Limits are taken per dimension. Going from 320 by 200 to 300 by 360, the minimum is 300 by
    // 200 and the maximum 320 by 360, so neither end nor any step between is clamped.
    panel_->setMaximumSize(start.size().expandedTo(end.size()));
    resizeAnimation_ = new QPropertyAnimation(panel_.get(), "geometry", this);
    resizeAnimation_->setDuration(int(learningPeekMetrics::resizeAnimationDuration.count()));
    resizeAnimation_->setEasingCurve(QEasingCurve::InOutQuad);
    resizeAnimation_->setStartValue(start);
    resizeAnimation_->setEndValue(end);
    const QPointer<MirvelFloatingPanel> panel(panel_.get());
    // Closes the limits again around the final size once the animation has run to its end.
    connect(resizeAnimation_, &QPropertyAnimation::finished, this, [panel, size = end.size()] {
        if (panel) panel->lockContentSize(size);
    });
    resizeAnimation_->start(QAbstractAnimation::DeleteWhenStopped);
}

void LearningPeekController::stopResizeAnimation() {
    // Stopping deletes it, without locking the size it was heading for: the caller sets a size.
    if (resizeAnimation_) resizeAnimation_->stop();
}

void LearningPeekController::cancelPendingPresentation() {
    // The task sees the cancellation at its next check after the wait. The handle is dropped at
    // once, so a new show() can store its own.
    if (pendingPresentation_) pendingPresentation_->cancel();
    pendingPresentation_.reset();
}

void LearningPeekController::makeOpaque() {
    if (panel_->windowOpacity() != 1.0) panel_->setWindowOpacity(1.0);
}

void LearningPeekController::makeOpaqueUnlessAwaitingActivation() {
    if (!coordinator_->isAwaitingActivation()) makeOpaque();
}

void LearningPeekController::handleClickOutside(const InputEvent& event) {
    if (!panel_->isShown()) return;
    // An event without a window counts as outside. If the panel's id is 7, an event for 7 leaves
    // the peek up, while one for 9 or with no id hides it.
    if (!event.windowId || *event.windowId != panel_->nativeId()) hide();
}

}  // namespace mirvel
