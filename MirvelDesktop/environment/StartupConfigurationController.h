#pragma once

#include "platform/LaunchAtLoginStatus.h"
#include "platform/StartupLaunchServicing.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>

namespace mirvel {

// The launch-at-login state that the settings window shows and changes, on the main thread. It
// mirrors the system: the status is read from the service, never kept apart from it, and each
// property's signal fires only when its value really changed.
class StartupConfigurationController final : public QObject {
    Q_OBJECT

public:
    // Starts with the service's status at this moment and no error message.
    explicit StartupConfigurationController(std::shared_ptr<StartupLaunchServicing> service, QObject* parent = nullptr);

    StartupLaunchServicing& service() const { return *service_; }

    const LaunchAtLoginStatus& launchAtLoginStatus() const { return launchAtLoginStatus_; }
    void setLaunchAtLoginStatus(LaunchAtLoginStatus status);

    // The description of the last change that failed; nothing after one that succeeded.
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<std::string> message);

    // Reads the status from the service again.
    void refresh();
    // Asks the service for the change, keeps its failure as the error message (or clears it),
    // and then shows the status the system reports, whatever the change did.
    void changeLaunchAtLogin(bool enabled);
    // Shows where the system keeps its login items.
    void openSystemSettings();

signals:
    void launchAtLoginStatusChanged();
    void errorMessageChanged();

private:
    std::shared_ptr<StartupLaunchServicing> service_;
    LaunchAtLoginStatus launchAtLoginStatus_;
    std::optional<std::string> errorMessage_;
};

}  // namespace mirvel
