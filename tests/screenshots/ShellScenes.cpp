// The tray menu as the desktop shows it, and the notice of a start without the live services.
#include "ScreenshotScene.h"

#include "environment/SimulatedDesktopServices.h"
#include "platform/simulated/SimulatedInstanceBus.h"
#include "shell/EnvironmentChoice.h"
#include "shell/MirvelAppDelegate.h"
#include "shell/MirvelMenuBarLabel.h"
#include "shell/MirvelMenuBarView.h"

#include <QMenu>

namespace mirvel::screenshots {
namespace {

using testing::SimulatedDesktopServices;

// The menu of a delegate of its own, which it keeps as long as it is shown.
class TrayMenuScene final : public QMenu {
public:
    TrayMenuScene() {
        auto bus = std::make_shared<SimulatedInstanceBus>();
        AppEnvironment environment =
            AppEnvironment::preview(SimulatedDesktopServices::make(std::make_shared<SimulatedDesktopServices>()));
        auto scheduler = environment.desktop.scheduler;
        auto log = environment.desktop.log;
        appDelegate_ = std::make_unique<MirvelAppDelegate>(MirvelAppDelegate::Dependencies{
            .environment = std::move(environment),
            .instanceController = MirvelAppInstanceController::live(bus, scheduler, log),
            .instanceBus = bus,
            .processEnvironment = {},
            .windows = {},
            .quitApplication = [] {},
        });
        MirvelMenuBarView(*appDelegate_).fill(*this);
    }

private:
    std::unique_ptr<MirvelAppDelegate> appDelegate_;
};

const SceneRegistration trayMenu{"shell-tray-menu", [] { return std::make_unique<TrayMenuScene>(); }};

const SceneRegistration previewNotice{"shell-preview-notice", [] {
    return MirvelMenuBarLabel::noticeBox(
        QString::fromLatin1(EnvironmentChoice::previewNoticeTitle),
        QString::fromStdString(EnvironmentChoice::previewNotice("No X11 display could be opened.")));
}};

}  // namespace
}  // namespace mirvel::screenshots
