/*
 * Describes the tray menu's entries as plain values and turns them into menu actions. Filling
 * rebuilds the whole menu from a new list, so whether an entry is enabled is settled at that
 * moment, while the window actions are looked up only on a click. The first three entries go
 * through the accessory coordinator, and the update and quit entries call the delegate directly.
 */
#include "shell/MirvelMenuBarView.h"

#include "kit/PanelSymbols.h"
#include "shell/MirvelAppDelegate.h"

#include <QMenu>
#include <QPointer>

namespace mirvel {
namespace {

constexpr int symbolSize = 16;

}  // namespace

std::vector<MenuBarItem> MirvelMenuBarView::items() const {
    // The closures live on in the menu's connections after this list is gone. The guarded pointer
    // turns null when the delegate is destroyed, and a late click then does nothing.
    const QPointer<MirvelAppDelegate> appDelegate(appDelegate_);
    // The first three entries check the accessibility trust again and bring Mirvel forward
    // before they act; the open actions exist once the tray icon has installed them.
    const auto throughCoordinator = [appDelegate](auto pickAction) {
        return [appDelegate, pickAction] {
            if (!appDelegate) return;
            MirvelAccessoryCoordinator& coordinator = appDelegate->accessoryCoordinator();
            coordinator.refreshCaptureReadiness();
            coordinator.activateApp()();
            // An action that has not been installed is an empty function, and calling one would
            // throw; the entry then only brings Mirvel forward.
            if (const auto& action = pickAction(coordinator)) action();
        };
    };
    return {
        {QStringLiteral("Quick Assist"), QStringLiteral("sparkles.rectangle.stack"), true,
         throughCoordinator([](const MirvelAccessoryCoordinator& coordinator) -> const auto& {
             return coordinator.presentQuickAssistAction();
         })},
        {QStringLiteral("Open Library"), QStringLiteral("books.vertical"), true,
         throughCoordinator([](const MirvelAccessoryCoordinator& coordinator) -> const auto& {
             return coordinator.openLibraryAction();
         })},
        {QStringLiteral("Settings..."), QStringLiteral("gearshape"), true,
         throughCoordinator([](const MirvelAccessoryCoordinator& coordinator) -> const auto& {
             return coordinator.openSettingsAction();
         })},
        {QStringLiteral("Check for Updates..."), QStringLiteral("arrow.triangle.2.circlepath"),
         appDelegate_->environment().softwareUpdateController->canCheckForUpdates(),
         [appDelegate] {
             if (appDelegate) appDelegate->checkForSoftwareUpdates();
         }},
        {},
        {QStringLiteral("Quit Mirvel"), QStringLiteral("power"), true,
         [appDelegate] {
             if (appDelegate) appDelegate->quitApplication();
         }},
    };
}

void MirvelMenuBarView::fill(QMenu& menu) const {
    // Without this, a second fill would add another six entries below the first six.
    menu.clear();
    for (const MenuBarItem& item : items()) {
        if (item.text.isEmpty()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(
            panelSymbols::buttonIcon(item.symbol, menu.palette(), symbolSize, menu.devicePixelRatioF()), item.text);
        action->setEnabled(item.enabled);
        // Queued: the menu closes before the action opens a window or quits.
        QObject::connect(action, &QAction::triggered, &menu, [run = item.action] { run(); }, Qt::QueuedConnection);
    }
}

}  // namespace mirvel
