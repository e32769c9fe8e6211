/*
 * Holds what the tray menu shows and runs, and signals observers after a value has been stored, so
 * a slot that reads it back gets the new one.
 */
#include "shell/MirvelAccessoryCoordinator.h"

namespace mirvel {

// The readiness is read through the member because the parameter has been moved from by then; this
// relies on the service being declared before the readiness.
MirvelAccessoryCoordinator::MirvelAccessoryCoordinator(std::shared_ptr<const ContextCaptureService> contextCaptureService,
                                                       Action activateApp, Action presentQuickAssistAction, QObject* parent)
    : QObject(parent),
      contextCaptureService_(std::move(contextCaptureService)),
      activateApp_(std::move(activateApp)),
      presentQuickAssistAction_(std::move(presentQuickAssistAction)),
      captureReadiness_(contextCaptureService_->captureReadiness()) {}

void MirvelAccessoryCoordinator::refreshCaptureReadiness() {
    const CaptureReadiness readiness = contextCaptureService_->captureReadiness();
    if (readiness == captureReadiness_) return;
    captureReadiness_ = readiness;
    emit captureReadinessChanged();
}

void MirvelAccessoryCoordinator::updateOpenActions(Action openLibrary, Action openSettings) {
    openLibraryAction_ = std::move(openLibrary);
    emit openLibraryActionChanged();
    openSettingsAction_ = std::move(openSettings);
    emit openSettingsActionChanged();
}

}  // namespace mirvel
