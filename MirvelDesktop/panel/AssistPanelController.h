#pragma once

// moc cannot read the C++20 library headers that the environment brings in.
#ifndef Q_MOC_RUN
#include "environment/AppEnvironment.h"
#include "floating/AssistPanelPresentationCoordinator.h"
#include "floating/AssistWindowMode.h"
#include "floating/ClickOutsideMonitors.h"
#include "floating/FloatingWindow.h"
#include "floating/LearningPeekPresenting.h"
#include "panel/AssistPanelPresenting.h"
#include "panel/ShortcutFlow.h"
#include "panel/model/AssistPanelModel.h"
#endif

#include <QObject>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace mirvel {

// Owns the floating assist panel: the window that shows it (a floating panel, or an ordinary
// window when the user keeps the panel open after it loses the focus), the hosted root view,
// pinning, presentation with placement and activation, dismissal (also by a click outside a
// transient unpinned panel, and when Mirvel stops being active), and the shortcut flow. One per
// process, created on first use; main thread only.
class AssistPanelController final : public QObject, public AssistPanelPresenting {
    Q_OBJECT

public:
    // Makes the window of a kind; the live windows by default.
    using WindowFactory = std::function<std::unique_ptr<FloatingWindow>(AssistWindowMode)>;

    static constexpr QSize defaultPanelSize{460, 900};

    // `learningPeek` is shown when nothing is selected and hidden whenever the panel comes up;
    // `onOpenSettings` opens the settings window.
    AssistPanelController(AppEnvironment environment, std::shared_ptr<LearningPeekPresenting> learningPeek,
                          std::function<void()> onOpenSettings, WindowFactory makeWindow = {},
                          QObject* parent = nullptr);
    ~AssistPanelController() override;

    // One press of the global shortcut, for the application in front (or none).
    QCoro::Task<void> runShortcutFlow(std::optional<RunningApplication> source, CancellationFlag cancellation = {});

    void present(bool passive) override;
    void dismiss() override;
    bool isPinned() const override { return isPinned_; }
    void setPinned(bool pinned);
    // Swaps the window for the other kind when the keep-open setting changed since.
    void updateWindowModeIfNeeded();
    void handleBecomeActive();
    void handleResignActive();

    // What the panel's root view does with its buttons.
    void closeFromPanel() { dismiss(); }
    void openSettingsFromPanel();
    void prepareForRewriteReplacement();

    AssistPanelModel& model() { return *model_; }
    AssistWindowMode windowMode() const { return windowMode_; }
    const FloatingWindow& window() const { return *window_; }
    const AssistPanelPresentationCoordinator& presentationCoordinator() const { return *coordinator_; }
    std::size_t clickOutsideMonitorCount() const { return clickOutsideMonitors_.count(); }

private:
    static AssistWindowMode wantedMode(const MirvelSettingsStore& settings);
    std::unique_ptr<FloatingWindow> makeWindow(AssistWindowMode mode);
    void applyLevelRule();
    void applyMonitorRule();
    void handleClickOutside(const InputEvent& event);

    AppEnvironment environment_;
    std::shared_ptr<LearningPeekPresenting> learningPeek_;
    std::function<void()> onOpenSettings_;
    WindowFactory windowFactory_;
    Logger logger_;

    std::unique_ptr<AssistPanelModel> model_;
    // One for the controller's life, moved between windows; declared before the window, which
    // gives it back before it goes.
    std::unique_ptr<QWidget> rootView_;
    AssistWindowMode windowMode_;
    std::unique_ptr<FloatingWindow> window_;
    std::shared_ptr<AssistPanelPresentationCoordinator> coordinator_;
    std::unique_ptr<ShortcutFlow> shortcutFlow_;
    bool isPinned_ = false;
    ClickOutsideMonitors clickOutsideMonitors_;
};

}  // namespace mirvel
