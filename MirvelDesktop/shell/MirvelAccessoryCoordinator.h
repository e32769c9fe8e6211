#pragma once

#include "capture/CaptureReadiness.h"
#include "capture/ContextCaptureService.h"

#include <QObject>

#include <functional>
#include <memory>

namespace mirvel {

// The tray menu's model, on the main thread: the actions its entries run and whether Mirvel
// may read selections. The open actions arrive once the tray icon is on screen.
class MirvelAccessoryCoordinator final : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void()>;

    // The readiness starts from the accessibility trust as it is now, without any prompt.
    MirvelAccessoryCoordinator(std::shared_ptr<const ContextCaptureService> contextCaptureService, Action activateApp,
                               Action presentQuickAssistAction, QObject* parent = nullptr);

    const Action& activateApp() const { return activateApp_; }
    const Action& presentQuickAssistAction() const { return presentQuickAssistAction_; }
    const Action& openLibraryAction() const { return openLibraryAction_; }
    const Action& openSettingsAction() const { return openSettingsAction_; }
    CaptureReadiness captureReadiness() const { return captureReadiness_; }

    // Checks the trust again; observers hear of it only when it changed.
    void refreshCaptureReadiness();
    // Replaces both open actions; observers hear of each.
    void updateOpenActions(Action openLibrary, Action openSettings);

signals:
    void openLibraryActionChanged();
    void openSettingsActionChanged();
    void captureReadinessChanged();

private:
    std::shared_ptr<const ContextCaptureService> contextCaptureService_;
    Action activateApp_;
    Action presentQuickAssistAction_;
    Action openLibraryAction_;
    Action openSettingsAction_;
    CaptureReadiness captureReadiness_;
};

}  // namespace mirvel
