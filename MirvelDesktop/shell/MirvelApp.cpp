/*
 * Wires the whole application together in one constructor and takes it apart in reverse. The
 * instance bus and tray icon come first, then the environment, the delegate over it, the windows
 * and the tray menu that opens them. The launch itself waits for the event loop, so the delegate's
 * launch code finds all of these in place.
 */
#include "shell/MirvelApp.h"

#include "platform/BundleIdentity.h"
#include "platform/linux/JournalLog.h"
#include "runtime/QtScheduler.h"
#include "shell/EnvironmentChoice.h"
#include "shell/LiveWindows.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace mirvel {

// Must run before the QApplication is made, since Qt picks its platform plugin then. With DISPLAY
// set to ":0" and no platform chosen, "xcb" is set; a platform already chosen, such as
// "offscreen", stays.
void MirvelApp::prepareProcess() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
}

MirvelApp::MirvelApp(QApplication& application) : instanceBus_(std::make_shared<DBusInstanceBus>()) {
    application.setApplicationName(QStringLiteral("Mirvel"));
    application.setDesktopFileName(QString::fromUtf8(bundleIdentifier.data(), static_cast<qsizetype>(bundleIdentifier.size())));
    // The tray icon keeps the application reachable, so closing the last window must not end it.
    application.setQuitOnLastWindowClosed(false);
    // Findable by later copies from the start, before the slower work below.
    instanceBus_->announceInstance(bundleIdentifier);
    auto trayIcon = MirvelMenuBarLabel::showIcon();

    auto log = std::make_shared<JournalLog>();
    auto scheduler = std::make_shared<QtScheduler>();
    EnvironmentChoice choice = EnvironmentChoice::make(log, scheduler);

    // Only the environment is moved out of the choice; its failure text is still needed at the end
    // of the constructor.
    appDelegate_ = std::make_unique<MirvelAppDelegate>(MirvelAppDelegate::Dependencies{
        .environment = std::move(choice.environment),
        .instanceController = MirvelAppInstanceController::live(instanceBus_, scheduler, log),
        .instanceBus = instanceBus_,
        .processEnvironment = takeProcessEnvironment(),
        .windows = liveWindowFactories(),
        .quitApplication = [] { QCoreApplication::quit(); },
    });
    MirvelAppDelegate* appDelegate = appDelegate_.get();

    // The delegate is the context object, so the connection goes away with it.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, appDelegate,
                     [appDelegate] { appDelegate->applicationWillTerminate(); });

    // The scenes take the environment from the delegate, because the choice's own was moved into
    // it above.
    settingsScene_ = std::make_unique<SettingsWindowController>(appDelegate->environment());
    SettingsWindowController* settingsScene = settingsScene_.get();
    libraryScene_ = std::make_unique<LibraryScene>(appDelegate->environment(), [weakDelegate = QPointer(appDelegate)] {
        if (weakDelegate) weakDelegate->presentAssistantPanelDirectly();
    });
    LibraryScene* libraryScene = libraryScene_.get();
    sessionEndKeeper_ = std::make_unique<SessionEndKeeper>(application, terminationSignals_, *libraryScene,
                                                           appDelegate->environment());
    // The menu's callbacks hold plain pointers to both scenes, so the label must be destroyed
    // before them.
    menuBarLabel_ = std::make_unique<MirvelMenuBarLabel>(*appDelegate, std::move(trayIcon),
                                                         [libraryScene] { libraryScene->open(); },
                                                         [settingsScene] { settingsScene->showWindow(); });
    // Launching finishes once the event loop runs, as on any desktop.
    QTimer::singleShot(0, appDelegate, [appDelegate] { appDelegate->applicationDidFinishLaunching(); });
    menuBarLabel_->comeOnScreen();
    if (choice.liveFailure) {
        menuBarLabel_->tellUser(QString::fromLatin1(EnvironmentChoice::previewNoticeTitle),
                                QString::fromStdString(EnvironmentChoice::previewNotice(*choice.liveFailure)));
    }
}

// Users go before what they use: the label points at the scenes and the delegate, and the session
// end keeper refers to the Library scene.
MirvelApp::~MirvelApp() {
    menuBarLabel_.reset();
    sessionEndKeeper_.reset();
    libraryScene_.reset();
    settingsScene_.reset();
    appDelegate_.reset();
}

}  // namespace mirvel
