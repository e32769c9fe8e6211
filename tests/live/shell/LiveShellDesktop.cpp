#include "LiveShellDesktop.h"

#include "../x11/LiveDesktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusVariant>
#include <QDir>
#include <QFile>

#include <X11/Xlib.h>
#include <atspi/atspi.h>

#include <algorithm>
#include <csignal>
#include <string_view>

namespace mirvel::live {
namespace {

using testing::runEventsUntil;

bool isRegistered(const QString& name) {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value();
}

void stopProcess(std::unique_ptr<QProcess>& process) {
    if (!process || process->state() == QProcess::NotRunning) return;
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
    }
}

bool windowManagerRuns() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                       False, AnyPropertyType, &type, &format, &count, &remaining, &data);
    if (data) XFree(data);
    XCloseDisplay(display);
    return count == 1;
}

// Frees what libatspi hands out.
template <typename T>
struct GObjectRef {
    T* object;
    ~GObjectRef() {
        if (object) g_object_unref(object);
    }
};

std::string takeText(gchar* text) {
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

void collectTexts(AtspiAccessible* element, int depth, std::vector<std::string>& texts) {
    if (depth > 60 || texts.size() > 20'000) return;
    GError* error = nullptr;
    if (auto name = takeText(atspi_accessible_get_name(element, &error)); !name.empty()) texts.push_back(std::move(name));
    g_clear_error(&error);
    if (GObjectRef<AtspiText> text{atspi_accessible_get_text_iface(element)}; text.object) {
        const gint count = atspi_text_get_character_count(text.object, &error);
        g_clear_error(&error);
        if (auto content = takeText(atspi_text_get_text(text.object, 0, count, &error)); !content.empty()) {
            texts.push_back(std::move(content));
        }
        g_clear_error(&error);
    }
    const gint children = atspi_accessible_get_child_count(element, &error);
    g_clear_error(&error);
    for (gint index = 0; index < children; ++index) {
        GObjectRef<AtspiAccessible> child{atspi_accessible_get_child_at_index(element, index, &error)};
        g_clear_error(&error);
        if (child.object) collectTexts(child.object, depth + 1, texts);
    }
}

}  // namespace

std::vector<std::string> accessibleTexts(qint64 processId) {
    static const bool initialised = atspi_init() >= 0;
    std::vector<std::string> texts;
    if (!initialised) return texts;
    GError* error = nullptr;
    GObjectRef<AtspiAccessible> desktop{atspi_get_desktop(0)};
    const gint applications = atspi_accessible_get_child_count(desktop.object, &error);
    g_clear_error(&error);
    for (gint index = 0; index < applications; ++index) {
        GObjectRef<AtspiAccessible> application{atspi_accessible_get_child_at_index(desktop.object, index, &error)};
        g_clear_error(&error);
        if (!application.object) continue;
        const guint process = atspi_accessible_get_process_id(application.object, &error);
        g_clear_error(&error);
        if (static_cast<qint64>(process) != processId) continue;
        atspi_accessible_set_cache_mask(application.object, ATSPI_CACHE_NONE);
        collectTexts(application.object, 0, texts);
    }
    return texts;
}

bool waitForAccessibleText(qint64 processId, const std::string& needle, std::chrono::milliseconds limit) {
    return runEventsUntil([&] {
        const auto texts = accessibleTexts(processId);
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) { return text.find(needle) != std::string::npos; });
    }, limit);
}

LiveShellDesktop::LiveShellDesktop() {
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The desktop's own session bus lives under /run/user; dbus-run-session makes a new one.
    if (display.isEmpty() || session.isEmpty() || session.contains("/run/user/")) {
        unavailableReason_ = "needs a private display and D-Bus session: run under xvfb-run and dbus-run-session";
        return;
    }
    testing::ensureApplication();
    for (const char* folder : {"home", "config", "data", "cache", "runtime"}) {
        QDir().mkpath(root_.filePath(QString::fromLatin1(folder)));
    }
    QFile::setPermissions(root_.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    if (!windowManagerRuns()) {
        windowManager_ = std::make_unique<QProcess>();
        windowManager_->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!runEventsUntil(windowManagerRuns, std::chrono::seconds(10))) {
            unavailableReason_ = "the window manager did not start";
            return;
        }
    }
    startAccessibilityBus();
    if (!unavailableReason_) startKeyring();
}

LiveShellDesktop::~LiveShellDesktop() {
    stopProcess(keyring_);
    stopProcess(accessibilityBus_);
    stopProcess(windowManager_);
}

void LiveShellDesktop::startAccessibilityBus() {
    if (!isRegistered(QStringLiteral("org.a11y.Bus"))) {
        accessibilityBus_ = std::make_unique<QProcess>();
        accessibilityBus_->start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")});
        if (!runEventsUntil([] { return isRegistered(QStringLiteral("org.a11y.Bus")); }, std::chrono::seconds(10))) {
            unavailableReason_ = "the accessibility bus did not start";
            return;
        }
    }
    // As a user who turned assistive technologies on: Mirvel is trusted and applications
    // publish their text.
    QDBusInterface properties(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                              QStringLiteral("org.freedesktop.DBus.Properties"));
    properties.call(QStringLiteral("Set"), QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"),
                    QVariant::fromValue(QDBusVariant(true)));
}

void LiveShellDesktop::startKeyring() {
    const QString secrets = QStringLiteral("org.freedesktop.secrets");
    if (isRegistered(secrets)) return;
    keyring_ = std::make_unique<QProcess>();
    keyring_->setProcessEnvironment(environment());
    keyring_->start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--replace"), QStringLiteral("--unlock"),
                     QStringLiteral("--components=secrets")});
    if (!keyring_->waitForStarted(10'000)) {
        unavailableReason_ = "gnome-keyring-daemon did not start";
        return;
    }
    // The password, an empty line, then the end of input.
    keyring_->write("\n");
    keyring_->waitForBytesWritten(10'000);
    keyring_->closeWriteChannel();
    // Until the daemon owns the name, a request would start a locked one through activation.
    if (!runEventsUntil([&] { return isRegistered(secrets); }, std::chrono::seconds(10))) {
        unavailableReason_ = "the keyring did not come up";
    }
}

QProcessEnvironment LiveShellDesktop::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), root_.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root_.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root_.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root_.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root_.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("MIRVEL_LOG_TO_STDERR"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XCTestConfigurationFilePath"), QStringLiteral("live"));
    for (const char* variable : {"MIRVEL_ENDPOINT", "MIRVEL_API_KEY", "MIRVEL_MODEL", "MIRVEL_ORGANIZATION",
                                 "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"}) {
        environment.remove(QString::fromLatin1(variable));
    }
    return environment;
}

QString LiveShellDesktop::configHome() const { return root_.filePath(QStringLiteral("config")); }

MirvelProcess::MirvelProcess(const QProcessEnvironment& environment) {
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(QStringLiteral(MIRVEL_EXECUTABLE), {});
    process_.waitForStarted(10'000);
}

MirvelProcess::~MirvelProcess() {
    if (!isRunning()) return;
    process_.kill();
    process_.waitForFinished(5000);
}

void MirvelProcess::readOutput() {
    pending_ += process_.readAllStandardError();
    qsizetype end = 0;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const std::string line = pending_.left(end).toStdString();
        pending_.remove(0, end + 1);
        constexpr std::string_view prefix = "[com.orvath.mirvel.mac] ";
        if (line.rfind(prefix, 0) != 0) continue;
        const auto levelEnd = line.find(' ', prefix.size());
        const auto categoryEnd = line.find(": ", levelEnd);
        if (levelEnd == std::string::npos || categoryEnd == std::string::npos) continue;
        lines_.push_back({line.substr(prefix.size(), levelEnd - prefix.size()),
                          line.substr(levelEnd + 1, categoryEnd - levelEnd - 1), line.substr(categoryEnd + 2)});
    }
}

std::vector<LogLine> MirvelProcess::lines() {
    readOutput();
    return lines_;
}

std::vector<std::string> MirvelProcess::messages(const std::string& category) {
    std::vector<std::string> result;
    for (const auto& line : lines()) {
        if (line.category == category) result.push_back(line.message);
    }
    return result;
}

std::size_t MirvelProcess::count(const std::string& prefix) {
    std::size_t found = 0;
    for (const auto& line : lines()) found += line.message.rfind(prefix, 0) == 0 ? 1 : 0;
    return found;
}

bool MirvelProcess::waitForMessage(const std::string& prefix, std::chrono::milliseconds limit) {
    return runEventsUntil([&] { return count(prefix) > 0; }, limit);
}

std::optional<int> MirvelProcess::waitForExit(std::chrono::milliseconds limit) {
    if (!runEventsUntil([&] { return !isRunning(); }, limit)) return std::nullopt;
    readOutput();
    if (process_.exitStatus() != QProcess::NormalExit) return std::nullopt;
    return process_.exitCode();
}

std::optional<int> MirvelProcess::signalAndWait(int signalNumber, std::chrono::milliseconds limit) {
    ::kill(static_cast<pid_t>(processId()), signalNumber);
    return waitForExit(limit);
}

LiveEditor::LiveEditor(const QProcessEnvironment& environment, const QString& text, bool accessible) {
    QProcessEnvironment editorEnvironment = environment;
    if (!accessible) {
        // Without a session bus the toolkit cannot find the accessibility bus.
        editorEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        editorEnvironment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    }
    process_.setProcessEnvironment(editorEnvironment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(MIRVEL_EDITOR_WINDOW),
                   {QStringLiteral("--text"), text, QStringLiteral("--out"), folder_.filePath(QStringLiteral("text"))});
    QByteArray output;
    ready_ = runEventsUntil([&] {
        output += process_.readAllStandardOutput();
        return output.split('\n').contains("ready");
    }, std::chrono::seconds(10));
}

LiveEditor::~LiveEditor() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QString LiveEditor::text() const {
    QFile file(folder_.filePath(QStringLiteral("text")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace mirvel::live
