/*
 * Gives keyring tests a session of their own: temporary folders, a private session bus, a keyring
 * daemon, and searches for a secret that ended up in a file. The folders are set first, then the
 * bus, whose address goes into this process's environment, then the daemon, which inherits both.
 * The two daemon classes report a failed start through a text rather than an exception, so a test
 * checks that text before going on.
 */
#include "LiveKeyring.h"

#include "core/Json.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QThread>

#include <cstdlib>

namespace mirvel::live {
namespace {

// The limit of a single wait, not of a whole start, which can go through several waits.
constexpr int startLimitMilliseconds = 10'000;

const char* const busConfiguration = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Asks the process to end and kills it after five seconds; the second wait collects the killed
// process before the QProcess is destroyed.
void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5'000)) {
        process.kill();
        process.waitForFinished(5'000);
    }
}

}  // namespace

bool anyFileUnderContains(const QString& folder, const std::string& needle) {
    // Hidden entries are asked for by name because QDirIterator leaves out dot files and dot
    // folders otherwise.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(QByteArray::fromStdString(needle))) return true;
    }
    return false;
}

bool anyPreferenceContains(const JsonFilePreferencesStore& preferences, const std::string& needle) {
    QFile file(QString::fromStdString(preferences.path()));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const auto document = json::parse(file.readAll().toStdString());
    if (!document || !document->is_object()) return false;
    for (const auto& [key, entry] : document->items()) {
        // The file is parsed just to learn the keys; the value comes from the preferences object,
        // which hands out data values decoded.
        const auto stored = preferences.value(key);
        const auto* data = stored ? std::get_if<PreferenceData>(&*stored) : nullptr;
        const auto* text = stored ? std::get_if<std::string>(&*stored) : nullptr;
        if ((data && data->bytes.find(needle) != std::string::npos) || (text && text->find(needle) != std::string::npos)) {
            return true;
        }
    }
    return false;
}

void useTemporaryHome(const QTemporaryDir& root) {
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        // The folder is named after its variable, so a test finds the configuration under
        // XDG_CONFIG_HOME in the root.
        const QString folder = root.filePath(QString::fromLatin1(variable));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setenv(variable, folder.toLocal8Bit().constData(), 1);
    }
}

ServicelessSessionBus::ServicelessSessionBus(const QTemporaryDir& root) {
    const QString configuration = root.filePath(QStringLiteral("session-bus.conf"));
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly) || file.write(busConfiguration) < 0) {
        failure_ = "could not write the bus configuration";
        return;
    }
    // Closed before the daemon starts, so that the buffered text is on disk when the daemon reads
    // it.
    file.close();
    // Without forking, the process held here is the bus itself, so stopping it stops the bus. The
    // address is printed to standard output, descriptor 1.
    daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + configuration,
                                                  QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(startLimitMilliseconds)) {
        failure_ = "dbus-daemon did not start";
        return;
    }
    // Waits for a whole line, as the address may arrive in pieces. A timeout or an early exit ends
    // the loop too, and the address read below is then empty.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(startLimitMilliseconds)) {
    }
    const QByteArray address = daemon_.readLine().trimmed();
    if (address.isEmpty()) {
        failure_ = "dbus-daemon gave no address";
        return;
    }
    // Set last, so a bus that failed leaves the environment as it was.
    setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);
}

ServicelessSessionBus::~ServicelessSessionBus() {
    stop(daemon_);
}

KeyringDaemon::KeyringDaemon() {
    daemon_.start(QStringLiteral("gnome-keyring-daemon"),
                  {QStringLiteral("--foreground"), QStringLiteral("--replace"), QStringLiteral("--unlock"),
                   QStringLiteral("--components=secrets")});
    if (!daemon_.waitForStarted(startLimitMilliseconds)) {
        failure_ = "gnome-keyring-daemon did not start";
        return;
    }
    // The password, an empty line, then the end of input.
    daemon_.write("\n");
    daemon_.waitForBytesWritten(startLimitMilliseconds);
    // The daemon reads the password up to the end of input, so the channel has to be closed for
    // the unlocking to go on.
    daemon_.closeWriteChannel();
    // The daemon owns the Secret Service name once it is ready; until then a request could
    // start a locked one through bus activation.
    for (int attempt = 0; attempt < 400 && !secretServiceIsOnTheBus(); ++attempt) QThread::msleep(25);
    // The loop gives up after 400 rounds of 25 ms, about ten seconds. The name is asked for again
    // because the loop's end does not tell which of its two conditions ended it.
    if (!secretServiceIsOnTheBus()) failure_ = "the keyring daemon did not come up: " + daemon_.readAllStandardError().toStdString();
}

KeyringDaemon::~KeyringDaemon() {
    stop(daemon_);
}

bool KeyringDaemon::secretServiceIsOnTheBus() {
    // Qt connects to the session bus on the first such call and keeps that connection, so the bus
    // address must be set before it.
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
}

}  // namespace mirvel::live
