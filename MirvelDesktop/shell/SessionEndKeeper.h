#pragma once

#include "environment/AppEnvironment.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <thread>

class QGuiApplication;

namespace mirvel {

class LibraryScene;
class TerminationSignalNotifier;

// What the user is writing when the session ends, the notes being written in the Library and the
// settings that typing in Settings has not written yet, kept through every way the end reaches
// Mirvel:
// - the session manager's request to save before a logout (Qt's commitDataRequest): the notes are
//   saved as Save saves them and the settings written; Mirvel runs on, and the session manager's
//   request to quit that follows finds nothing unsaved to ask about.
// - SIGTERM, SIGINT and SIGHUP (the last two unless they were ignored when Mirvel started, as
//   under `nohup`): the notes are saved, then Mirvel quits its ordinary way, which writes the
//   settings; it ends with status 0.
// - the X connection closing under it: Qt says so and ends the process from inside its event
//   handling (status 1), and Mirvel's own quit never runs. The keeper stores when Qt says
//   anything on the main thread while Qt's connection has failed, which it does just before it
//   ends the process, with everything still in place; and, should the end come another way (an
//   X connection of Mirvel's own that fails first), from the process's exit handlers. Either way
//   the notes go straight into the card store and the settings' writes are waited for; the
//   windows are left as they are, with no display to draw on.
// One per process, made once the Library scene and the settings exist.
class SessionEndKeeper final {
public:
    SessionEndKeeper(QGuiApplication& application, TerminationSignalNotifier& terminationSignals, LibraryScene& library,
                     const AppEnvironment& environment);
    ~SessionEndKeeper();
    SessionEndKeeper(const SessionEndKeeper&) = delete;
    SessionEndKeeper& operator=(const SessionEndKeeper&) = delete;

    // How long an end of the session waits for the settings to be written: a keyring answers
    // within it when it answers at all, and nobody is left to unlock one that asks.
    static constexpr std::chrono::seconds settingsWriteLimit{5};

private:
    void saveForSessionManager();
    // Stores once, on the main thread, whichever end comes first.
    static void storeBeforeTheProcessEnds(const char* why);
    static void storeIfTheToolkitEndsTheProcess(QtMsgType type, const QMessageLogContext& context, const QString& message);

    LibraryScene& library_;
    std::shared_ptr<MirvelSettingsStore> settings_;
    std::shared_ptr<Log> log_;
    // Exit handlers run on the thread that ended the process; only the main thread may touch
    // the windows' models and the settings.
    std::thread::id mainThread_;
    // The receiver of the connections, which end with the keeper.
    QObject connections_;
    QtMessageHandler previousMessageHandler_;
};

}  // namespace mirvel
