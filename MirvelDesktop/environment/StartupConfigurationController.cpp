/*
 * Passes launch-at-login requests to the service and holds a copy of the status it reports. A
 * change first settles the error message and then re-reads the status, so listeners hear of the
 * message before the status. Both setters compare before storing, which keeps repeated refreshes
 * silent.
 */
#include "environment/StartupConfigurationController.h"

#include "core/Error.h"

namespace mirvel {

// The status is read through the member, not the moved-from parameter; this works because service_
// is declared first.
StartupConfigurationController::StartupConfigurationController(std::shared_ptr<StartupLaunchServicing> service,
                                                               QObject* parent)
    : QObject(parent), service_(std::move(service)), launchAtLoginStatus_(service_->status()) {}

void StartupConfigurationController::setLaunchAtLoginStatus(LaunchAtLoginStatus status) {
    if (status == launchAtLoginStatus_) return;
    launchAtLoginStatus_ = std::move(status);
    emit launchAtLoginStatusChanged();
}

void StartupConfigurationController::setErrorMessage(std::optional<std::string> message) {
    if (message == errorMessage_) return;
    errorMessage_ = std::move(message);
    emit errorMessageChanged();
}

void StartupConfigurationController::refresh() { setLaunchAtLoginStatus(service_->status()); }

void StartupConfigurationController::changeLaunchAtLogin(bool enabled) {
    try {
        service_->setEnabled(enabled);
        setErrorMessage(std::nullopt);
    } catch (const Error& error) {
        setErrorMessage(error.message());
    }
    refresh();
}

void StartupConfigurationController::openSystemSettings() { service_->openSystemSettings(); }

}  // namespace mirvel
