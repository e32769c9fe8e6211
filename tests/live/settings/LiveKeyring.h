#pragma once

#include "platform/linux/JsonFilePreferencesStore.h"

#include <QProcess>
#include <QTemporaryDir>

#include <string>

namespace mirvel::live {

// Whether any file under the folder holds the text as it is.
bool anyFileUnderContains(const QString& folder, const std::string& needle);

// Whether any stored preference holds the text: data values are stored encoded, so a key kept
// in one is found only once decoded.
bool anyPreferenceContains(const JsonFilePreferencesStore& preferences, const std::string& needle);

// Points HOME and the XDG folders of this process at new folders under the root, readable by
// the user only, so that nothing a test does reaches the user's own settings or keyring.
void useTemporaryHome(const QTemporaryDir& root);

// A D-Bus session bus of this process's own that starts no service by itself (no service
// folders), as a session without any keyring daemon is; set as the session bus of this process
// and of what it starts. Before anything connects to a session bus.
class ServicelessSessionBus {
public:
    explicit ServicelessSessionBus(const QTemporaryDir& root);
    ServicelessSessionBus(const ServicelessSessionBus&) = delete;
    ServicelessSessionBus& operator=(const ServicelessSessionBus&) = delete;
    ~ServicelessSessionBus();

    // Why the bus is not there; empty when it is.
    const std::string& failure() const { return failure_; }

private:
    QProcess daemon_;
    std::string failure_;
};

// A gnome-keyring daemon with the Secret Service on the session bus of this process, its login
// keyring made and unlocked with an empty password; stopped with the object.
class KeyringDaemon {
public:
    KeyringDaemon();
    KeyringDaemon(const KeyringDaemon&) = delete;
    KeyringDaemon& operator=(const KeyringDaemon&) = delete;
    ~KeyringDaemon();

    // Why the Secret Service did not come up; empty when it did.
    const std::string& failure() const { return failure_; }

    static bool secretServiceIsOnTheBus();

private:
    QProcess daemon_;
    std::string failure_;
};

}  // namespace mirvel::live
