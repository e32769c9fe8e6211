#pragma once

// moc cannot read the C++20 library headers that the environment brings in.
#ifndef Q_MOC_RUN
#include "environment/AppEnvironment.h"
#include "floating/AssistPanelPresentationCoordinator.h"
#include "floating/ClickOutsideMonitors.h"
#include "floating/LearningPeekPresenting.h"
#include "peek/LearningPeekModel.h"
#include "runtime/MainTask.h"
#endif

#include <QObject>
#include <QPointer>
#include <QPropertyAnimation>

#include <memory>
#include <optional>

namespace mirvel {

class LearningPeekRootView;
class MirvelFloatingPanel;

// Owns the learning peek's window: a small borderless floating panel, centred on the screen
// where the user works, showing one saved card (or a message when there is none or the store
// fails). Every showing reads the cards anew and sizes the panel to its content within fixed
// limits; it comes forward through its own presentation coordinator, goes away on a click
// elsewhere, and grows or shrinks with a short animation when the card is expanded or
// collapsed. One per process, kept for its life; main thread only.
//
// While a presentation waits for Mirvel's activation the panel is on screen but transparent;
// it becomes opaque however the wait ends: the activation, the window going away, the next
// showing, or the last re-assertion passing without an activation.
class LearningPeekController final : public QObject, public LearningPeekPresenting {
    Q_OBJECT

public:
    explicit LearningPeekController(AppEnvironment environment, QObject* parent = nullptr);
    ~LearningPeekController() override;

    // Reads the cards and presents the peek after the work already waiting on the main thread;
    // `passive` on the shortcut path, where the application the user works in keeps the focus.
    void show(bool passive) override;
    // Cancels a presentation on its way and hides the peek.
    void hide() override;
    void handleBecomeActive() override;
    void handleResignActive() override;

    LearningPeekModel& model() { return model_; }
    const MirvelFloatingPanel& panel() const { return *panel_; }
    const LearningPeekRootView& rootView() const { return *rootView_; }
    const AssistPanelPresentationCoordinator& presentationCoordinator() const { return *coordinator_; }
    bool hasPendingPresentation() const { return pendingPresentation_.has_value(); }
    std::size_t clickOutsideMonitorCount() const { return clickOutsideMonitors_.count(); }
    // The expansion's animation of the panel's geometry, while it runs.
    const QPropertyAnimation* resizeAnimation() const { return resizeAnimation_; }

private:
    // The peek's frame for its content, in the window system's coordinates.
    QRect fittedGeometry() const;
    // Sizes and places the panel for its content at once.
    void layoutPanel();
    void resizeToFitContent();
    void scheduleResizeToFitContent();
    void stopResizeAnimation();
    void cancelPendingPresentation();
    void makeOpaque();
    void makeOpaqueUnlessAwaitingActivation();
    void handleClickOutside(const InputEvent& event);

    AppEnvironment environment_;
    Logger logger_;
    // Before the panel: the views it hosts read the model until they go.
    LearningPeekModel model_;
    std::unique_ptr<MirvelFloatingPanel> panel_;
    LearningPeekRootView* rootView_;
    std::shared_ptr<AssistPanelPresentationCoordinator> coordinator_;
    std::optional<MainTask> pendingPresentation_;
    ClickOutsideMonitors clickOutsideMonitors_;
    QPointer<QPropertyAnimation> resizeAnimation_;
};

}  // namespace mirvel
