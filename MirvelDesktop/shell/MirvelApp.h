#pragma once

#include "platform/linux/DBusInstanceBus.h"
#include "platform/linux/TerminationSignalNotifier.h"
#include "settingswindow/SettingsWindowController.h"
#include "shell/LibraryScene.h"
#include "shell/MirvelAppDelegate.h"
#include "shell/MirvelMenuBarLabel.h"
#include "shell/SessionEndKeeper.h"

#include <memory>

class QApplication;

namespace mirvel {

// The application: the one delegate, the tray icon with its menu, and the Library and settings
// windows that the tray opens. Made once the Qt application exists; the event loop then runs
// the launch.
class MirvelApp {
public:
    explicit MirvelApp(QApplication& application);
    ~MirvelApp();
    MirvelApp(const MirvelApp&) = delete;
    MirvelApp& operator=(const MirvelApp&) = delete;

    MirvelAppDelegate& appDelegate() { return *appDelegate_; }

    // Sets up the process before the Qt application is made: Mirvel draws its windows on the
    // X11 session, where its platform services are, also under a Wayland desktop.
    static void prepareProcess();

private:
    std::shared_ptr<DBusInstanceBus> instanceBus_;
    TerminationSignalNotifier terminationSignals_;
    std::unique_ptr<MirvelAppDelegate> appDelegate_;
    // The settings scene: the window that the tray's Settings... opens, apart from the one
    // the panel's settings button may open through the delegate.
    std::unique_ptr<SettingsWindowController> settingsScene_;
    std::unique_ptr<LibraryScene> libraryScene_;
    std::unique_ptr<SessionEndKeeper> sessionEndKeeper_;
    std::unique_ptr<MirvelMenuBarLabel> menuBarLabel_;
};

}  // namespace mirvel
