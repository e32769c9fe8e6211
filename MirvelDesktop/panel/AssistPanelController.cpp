/*
 * Ties one assist panel model and one root view to a window that can be swapped for another kind.
 * The constructor builds the model, window, root view, coordinator and shortcut flow in that
 * order, since the later ones use the earlier. Presenting goes through the coordinator, which
 * reaches the window through callbacks, while hiding goes through dismiss(). Window mode, pin and
 * visibility together decide the window level and whether clicks outside are watched, so the two
 * rule methods run again after changes to them.
 */
#include "panel/AssistPanelController.h"

#include "capture/ElapsedTime.h"
#include "floating/MirvelAssistWindow.h"
#include "floating/MirvelFloatingPanel.h"
#include "floating/PanelPlacement.h"
#include "floating/TargetedActivation.h"
#include "panel/views/AssistPanelRootView.h"

#include <QPointer>

namespace mirvel {
namespace {

ScreenSize screenSize(QSize size) { return {double(size.width()), double(size.height())}; }

}  // namespace

AssistPanelController::AssistPanelController(AppEnvironment environment,
                                             std::shared_ptr<LearningPeekPresenting> learningPeek,
                                             std::function<void()> onOpenSettings, WindowFactory makeWindow,
                                             QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      learningPeek_(std::move(learningPeek)),
      onOpenSettings_(std::move(onOpenSettings)),
      windowFactory_(std::move(makeWindow)),
      logger_(*environment_.desktop.log, "AssistPanel"),
      clickOutsideMonitors_(*environment_.desktop.eventMonitors, *this,
                            [this](const InputEvent& event) { handleClickOutside(event); }) {
    const ElapsedTime sinceStart(*environment_.desktop.scheduler);
    model_ = std::make_unique<AssistPanelModel>(environment_.assistEngine, environment_.repository,
                                                environment_.syncCoordinator, environment_.contextCaptureService,
                                                environment_.clock, *environment_.desktop.log);
    windowMode_ = wantedMode(*environment_.settings);
    // The constructor's parameter hides the method of the same name, hence `this->`; the method
    // reads windowFactory_, which the parameter was already moved into.
    window_ = this->makeWindow(windowMode_);
    const QPointer<AssistPanelController> self(this);
    rootView_ = std::make_unique<AssistPanelRootView>(
        *model_, *environment_.settings, isPinned_,
        AssistPanelRootView::Actions{
            .onClose = [self] { if (self) self->closeFromPanel(); },
            .onOpenSettings = [self] { if (self) self->openSettingsFromPanel(); },
            .onPinStateChange = [self](bool pinned) { if (self) self->setPinned(pinned); },
            .onPrepareForRewriteReplacement = [self] { if (self) self->prepareForRewriteReplacement(); },
        },
        *environment_.desktop.scheduler);
    // The callbacks read window_ when they run, not when they are made, so after a swap of windows
    // they act on the new one. The guarded pointer turns them into no-ops once the controller is
    // gone.
    coordinator_ = AssistPanelPresentationCoordinator::make({
        .activateApp =
            [self] {
                if (!self) return;
                requestTargetedActivation(*self->environment_.desktop.windowing, self->window_->nativeId(),
                                          "assist panel presentation", self->logger_);
            },
        .bringPanelToFront =
            [self](bool makeKey) {
                if (self) self->window_->orderFront(makeKey);
            },
        .isAppActive = [self] { return self && self->environment_.desktop.windowing->isApplicationActive(); },
        .scheduleReassertion = AssistPanelPresentationCoordinator::reassertionScheduler(*environment_.desktop.scheduler),
    });
    shortcutFlow_ = std::make_unique<ShortcutFlow>(*model_, environment_.contextCaptureService, *this, learningPeek_,
                                                   *environment_.desktop.scheduler, *environment_.desktop.log);

    window_->setContent(rootView_.get());
    window_->lockContentSize(defaultPanelSize);
    applyLevelRule();
    // A rewrite that could not go in place of the selection must not leave the user without
    // the panel, which its choice hid: it comes back, without the focus, saying why.
    connect(model_.get(), &AssistPanelModel::lastReplacementFailureMessageChanged, this, [this] {
        // Clearing the message raises the same signal, so the value is tested too. A panel that
        // stayed open already shows the message and needs no second presentation.
        if (model_->lastReplacementFailureMessage() && !window_->isShown()) present(true);
    });
    logger_.info("Initialized assist panel controller in " + sinceStart.text() + " ms.");
}

// The root view belongs to rootView_, so the window must let go of it before the members are
// destroyed; window_ is declared later and therefore goes first.
AssistPanelController::~AssistPanelController() {
    clickOutsideMonitors_.remove();
    window_->setContent(nullptr);
}

AssistWindowMode AssistPanelController::wantedMode(const MirvelSettingsStore& settings) {
    return settings.keepsAssistOpenAfterFocusLoss() ? AssistWindowMode::normal : AssistWindowMode::transient;
}

// A factory given to the constructor decides alone. Otherwise the fill depends on whether the
// desktop is compositing at the time the window is made, so a swapped-in window may get another
// fill than the one before it.
std::unique_ptr<FloatingWindow> AssistPanelController::makeWindow(AssistWindowMode mode) {
    if (windowFactory_) return windowFactory_(mode);
    const WindowFill fill =
        environment_.desktop.windowing->isCompositing() ? WindowFill::translucent : WindowFill::opaque;
    const auto& windowing = environment_.desktop.windowing;
    if (mode == AssistWindowMode::normal) return std::make_unique<MirvelAssistWindow>(defaultPanelSize, fill, windowing);
    return std::make_unique<MirvelFloatingPanel>(defaultPanelSize, false, fill, windowing);
}

QCoro::Task<void> AssistPanelController::runShortcutFlow(std::optional<RunningApplication> source,
                                                         CancellationFlag cancellation) {
    return shortcutFlow_->run(std::move(source), std::move(cancellation));
}

// The mode is settled before placement because it may replace window_, and placing the old window
// would be lost. The monitor rule runs again at the end, since it depends on whether the window is
// shown.
void AssistPanelController::present(bool passive) {
    logger_.debug(std::string("Presenting assist panel. Visible: ") + std::string(boolText(window_->isShown())) + ".");
    learningPeek_->hide();
    updateWindowModeIfNeeded();
    placePanel(*window_, screenSize(defaultPanelSize), *environment_.desktop.screens, logger_);
    coordinator_->present(passive);
    applyMonitorRule();
}

// Neither reads nor changes the pin: callers that must spare a pinned panel test it first, while
// the close and settings buttons hide the panel pinned or not.
void AssistPanelController::dismiss() {
    coordinator_->invalidatePresentation();
    clickOutsideMonitors_.remove();
    window_->orderOut();
}

// The field is set first because both rules read it.
void AssistPanelController::setPinned(bool pinned) {
    isPinned_ = pinned;
    applyLevelRule();
    applyMonitorRule();
}

void AssistPanelController::updateWindowModeIfNeeded() {
    const AssistWindowMode wanted = wantedMode(*environment_.settings);
    if (wanted != windowMode_) {
        // The old window is taken down fully before window_ is reassigned, which destroys it: the
        // root view has to be out of it by then, as it moves on to the new window. The new window
        // is not shown here; that is left to present().
        clickOutsideMonitors_.remove();
        window_->orderOut();
        window_->setContent(nullptr);
        windowMode_ = wanted;
        window_ = makeWindow(wanted);
        window_->setContent(rootView_.get());
        window_->lockContentSize(defaultPanelSize);
    }
    applyLevelRule();
    applyMonitorRule();
}

void AssistPanelController::handleBecomeActive() {
    coordinator_->completePendingActivation();
    learningPeek_->handleBecomeActive();
}

void AssistPanelController::handleResignActive() {
    learningPeek_->handleResignActive();
    if (windowMode_ == AssistWindowMode::normal || isPinned_ || !window_->isShown()) return;
    // While the coordinator still waits for the activation it asked for, losing the active state
    // does not mean the user left; dismissing now would hide the panel that is just coming up.
    if (coordinator_->isAwaitingActivation()) {
        logger_.debug("Ignoring transient resign while assist panel activation is still pending.");
        return;
    }
    dismiss();
}

void AssistPanelController::openSettingsFromPanel() {
    dismiss();
    if (onOpenSettings_) onOpenSettings_();
}

void AssistPanelController::prepareForRewriteReplacement() {
    // The focus must be back in the source application before the paste; an ordinary window
    // the user keeps open stays.
    if (windowMode_ == AssistWindowMode::transient) dismiss();
}

// An ordinary window floats only while pinned; a transient panel floats either way.
void AssistPanelController::applyLevelRule() {
    window_->setFloatingLevel(windowMode_ == AssistWindowMode::transient || isPinned_);
}

void AssistPanelController::applyMonitorRule() {
    if (window_->isShown() && windowMode_ == AssistWindowMode::transient && !isPinned_) {
        clickOutsideMonitors_.install();
    } else {
        clickOutsideMonitors_.remove();
    }
}

void AssistPanelController::handleClickOutside(const InputEvent& event) {
    if (!window_->isShown() || windowMode_ == AssistWindowMode::normal || isPinned_) return;
    // An event that names no window counts as outside. With a panel whose native id is 7, a click
    // carrying 7 leaves it open, and one carrying 9 or no id dismisses it.
    if (!event.windowId || *event.windowId != window_->nativeId()) dismiss();
}

}  // namespace mirvel
