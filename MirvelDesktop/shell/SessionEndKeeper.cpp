#include "shell/SessionEndKeeper.h"

#include "core/Error.h"
#include "platform/linux/TerminationSignalNotifier.h"
#include "runtime/MainTask.h"
#include "settings/MirvelSettingsStore.h"
#include "shell/LibraryScene.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QtGui/qguiapplication_platform.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>

namespace mirvel {
namespace {

// The keeper while it exists, until it has stored at the end of the process.
std::atomic<SessionEndKeeper*> keeperInCharge{nullptr};
// Where the messages go on to.
std::atomic<QtMessageHandler> messagesGoOnTo{nullptr};

Logger lifecycleLogger(Log& log) { return Logger(log, "AppLifecycle"); }

// Whether the toolkit's own X connection has failed, after which it ends the process as soon as
// it has said so.
bool toolkitConnectionFailed() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && xcb_connection_has_error(x11->connection()) != 0;
}

}  // namespace

SessionEndKeeper::SessionEndKeeper(QGuiApplication& application, TerminationSignalNotifier& terminationSignals,
                                   LibraryScene& library, const AppEnvironment& environment)
    : library_(library),
      settings_(environment.settings),
      log_(environment.desktop.log),
      mainThread_(std::this_thread::get_id()) {
    // Not the quit of the tray menu, which closes the windows first and lets the Library ask
    // about unsaved notes: the signal's sender does not wait for an answer.
    QObject::connect(&terminationSignals, &TerminationSignalNotifier::terminationRequested, &connections_, [&library] {
        MainTask::start([&library](CancellationFlag) -> QCoro::Task<void> {
            co_await library.saveUnsavedNotes();
            QCoreApplication::exit(0);
        });
    });
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &connections_,
                     [this](QSessionManager&) { saveForSessionManager(); });
    // Registered after the environment was built: the exit, which takes down static objects in the
    // reverse order of their making, runs this handler before it takes down those made before.
    static std::once_flag exitHandler;
    std::call_once(exitHandler, [] {
        std::atexit([] { storeBeforeTheProcessEnds("Mirvel is ending without quitting"); });
    });
    keeperInCharge = this;
    previousMessageHandler_ = qInstallMessageHandler(&SessionEndKeeper::storeIfTheToolkitEndsTheProcess);
    messagesGoOnTo = previousMessageHandler_;
}

SessionEndKeeper::~SessionEndKeeper() {
    keeperInCharge = nullptr;
    qInstallMessageHandler(previousMessageHandler_);
}

void SessionEndKeeper::saveForSessionManager() {
    lifecycleLogger(*log_).info("The session manager asked to save. Saving the notes being written and the settings.");
    MainTask::start([&library = library_](CancellationFlag) -> QCoro::Task<void> { co_await library.saveUnsavedNotes(); });
    settings_->persistPendingLLM();
    if (!settings_->finishPendingWrites(settingsWriteLimit)) {
        lifecycleLogger(*log_).error("The settings were not all written when the session manager asked to save.");
    }
}

void SessionEndKeeper::storeIfTheToolkitEndsTheProcess(QtMsgType type, const QMessageLogContext& context,
                                                       const QString& message) {
    if (toolkitConnectionFailed()) storeBeforeTheProcessEnds("Mirvel's X connection closed");
    if (const QtMessageHandler next = messagesGoOnTo.load()) next(type, context, message);
}

void SessionEndKeeper::storeBeforeTheProcessEnds(const char* why) {
    SessionEndKeeper* keeper = keeperInCharge.load();
    // Only the main thread may touch the Library's model and the settings.
    if (!keeper || std::this_thread::get_id() != keeper->mainThread_ || !keeperInCharge.compare_exchange_strong(keeper, nullptr)) {
        return;
    }
    const Logger logger = lifecycleLogger(*keeper->log_);
    logger.error(std::string(why) + ". Storing the notes being written and the settings.");
    try {
        keeper->library_.storeUnsavedNotesAtExit();
    } catch (...) {
        logger.error("The notes being written could not be stored: " + describeError(std::current_exception()));
    }
    keeper->settings_->finishForExit(settingsWriteLimit);
}

}  // namespace mirvel
