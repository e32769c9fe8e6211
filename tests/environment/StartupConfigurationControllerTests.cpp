/*
 * Checks the controller behind the launch-at-login setting against two services: a scripted one
 * whose answers the test sets, and the preview one. A change request goes through the controller
 * to the service's setEnabled, and afterwards the controller is expected to show the status the
 * service reports, with a thrown PlatformError turned into its error message. The script is shared
 * between test and controller, so the test can alter the answers between two requests.
 */
#include "core/Error.h"
#include "environment/StartupConfigurationController.h"
#include "platform/PreviewStartupLaunchService.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace mirvel {
namespace {

// A login item whose system answers are scripted.
class ScriptedStartupLaunchService final : public StartupLaunchServicing {
public:
    LaunchAtLoginStatus status() const override { return systemStatus; }
    // The request is recorded before the failure is thrown, so refused attempts appear in requests
    // too. A failure leaves systemStatus as it was, and so does a success while statusAfterChange
    // is empty.
    void setEnabled(bool enabled) override {
        requests.push_back(enabled);
        if (failure) throw PlatformError(*failure);
        if (statusAfterChange) systemStatus = *statusAfterChange;
    }
    void openSystemSettings() override { ++openedSettings; }

    LaunchAtLoginStatus systemStatus = LaunchAtLoginStatus::disabled();
    std::optional<LaunchAtLoginStatus> statusAfterChange;
    std::optional<std::string> failure;
    std::vector<bool> requests;
    int openedSettings = 0;
};

TEST(StartupConfigurationController, TellsObserversOnlyOfRealChanges) {
    StartupConfigurationController controller(std::make_shared<PreviewStartupLaunchService>(LaunchAtLoginStatus::disabled()));
    QSignalSpy statusChanges(&controller, &StartupConfigurationController::launchAtLoginStatusChanged);
    QSignalSpy errorChanges(&controller, &StartupConfigurationController::errorMessageChanged);

    // The repeated status must stay silent, so the count is 1 after two calls. The reason text is
    // part of the comparison: "Other." instead of "Gone." is a change and makes it 2.
    controller.setLaunchAtLoginStatus(LaunchAtLoginStatus::unavailable("Gone."));
    controller.setLaunchAtLoginStatus(LaunchAtLoginStatus::unavailable("Gone."));
    EXPECT_EQ(statusChanges.count(), 1);
    controller.setLaunchAtLoginStatus(LaunchAtLoginStatus::unavailable("Other."));
    EXPECT_EQ(statusChanges.count(), 2);

    // Four calls make two changes, from no message to "Failed." and back to none.
    controller.setErrorMessage("Failed.");
    controller.setErrorMessage("Failed.");
    controller.setErrorMessage(std::nullopt);
    controller.setErrorMessage(std::nullopt);
    EXPECT_EQ(errorChanges.count(), 2);
}

TEST(StartupConfigurationController, AChangeShowsTheSystemsStatusAfterwardsAndItsFailureText) {
    auto service = std::make_shared<ScriptedStartupLaunchService>();
    service->systemStatus = LaunchAtLoginStatus::unavailable("Mirvel could not find its login item registration.");
    StartupConfigurationController controller(service);
    EXPECT_EQ(controller.launchAtLoginStatus(), service->systemStatus);

    // The exception must not leave changeLaunchAtLogin; its text becomes the error message.
    service->failure = "The registration was refused.";
    controller.changeLaunchAtLogin(true);
    EXPECT_EQ(controller.errorMessage(), "The registration was refused.");
    EXPECT_EQ(controller.launchAtLoginStatus(), service->systemStatus);

    // A retry that succeeds also clears the earlier error text.
    service->failure.reset();
    service->statusAfterChange = LaunchAtLoginStatus::enabled();
    controller.changeLaunchAtLogin(true);
    EXPECT_EQ(controller.errorMessage(), std::nullopt);
    EXPECT_EQ(controller.launchAtLoginStatus(), LaunchAtLoginStatus::enabled());
    EXPECT_EQ(service->requests, (std::vector<bool>{true, true}));

    controller.openSystemSettings();
    EXPECT_EQ(service->openedSettings, 1);
}

TEST(StartupConfigurationController, ThePreviewToggleChangesNothing) {
    StartupConfigurationController controller(std::make_shared<PreviewStartupLaunchService>(LaunchAtLoginStatus::disabled()));
    // The requested value is never shown on trust: the service still reports disabled, so the
    // controller does too, and this is not an error.
    controller.changeLaunchAtLogin(true);
    EXPECT_EQ(controller.launchAtLoginStatus(), LaunchAtLoginStatus::disabled());
    EXPECT_EQ(controller.errorMessage(), std::nullopt);
}

}  // namespace
}  // namespace mirvel
