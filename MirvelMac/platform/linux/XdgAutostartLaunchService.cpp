/*
 * Switches launch at login on and off by writing or deleting one desktop entry file. The file is
 * the whole state: status reads it afresh on each call, and setEnabled asks status first to see
 * whether there is anything to do. The text written is built from the executable path given to the
 * constructor, which is quoted and escaped on its way into the Exec line. Failures to create,
 * write or remove are thrown as PlatformError.
 */
#include "platform/linux/XdgAutostartLaunchService.h"

#include "core/Error.h"
#include "platform/BundleIdentity.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <string_view>
#include <system_error>

namespace mirvel {
namespace {

QString qtPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// One argument of an Exec key: quoted when it holds a character that desktop entries reserve,
// with the characters that stay special inside quotes escaped.
std::string execArgument(const std::string& argument) {
    // Two layers of escaping apply, and their order matters: quoting comes first, then the escapes
    // for the value as a whole. The path /opt/a$b becomes "/opt/a\$b" here, and the second pass
    // doubles the backslash, giving "/opt/a\\$b". A reader undoes them in the opposite order.
    constexpr std::string_view reserved = " \t\"'\\><~|&;$*?#()`";
    std::string text;
    if (argument.find_first_of(reserved) == std::string::npos) {
        text = argument;
    } else {
        text = "\"";
        for (const char character : argument) {
            if (std::string_view("\"`$\\").find(character) != std::string_view::npos) text += '\\';
            text += character;
        }
        text += '"';
    }
    // The value as a whole: field codes and the string escape.
    std::string value;
    for (const char character : text) {
        // A single percent sign would start a field code, so it is doubled even in an argument
        // that needed no quotes: /opt/50% becomes /opt/50%%.
        if (character == '%') value += '%';
        if (character == '\\') value += '\\';
        value += character;
    }
    return value;
}

// Whether the entry is one the desktop starts: the keys that switch an autostart entry off are
// Hidden (the freedesktop standard's) and X-GNOME-Autostart-enabled (GNOME's, which others honour).
bool entryStartsAtLogin(const QByteArray& contents) {
    bool inMainGroup = false;
    bool sawMainGroup = false;
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            // Keys count only within the main group; the same key under another header, such as a
            // desktop action, says nothing about starting at login.
            inMainGroup = line == "[Desktop Entry]";
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup) continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        // One key that switches the entry off is enough, whatever the other one says, so the scan
        // can stop here.
        if (key == "Hidden" && value == "true") return false;
        if (key == "X-GNOME-Autostart-enabled" && value == "false") return false;
    }
    // With no key against it the entry starts, provided the main group was there at all: an empty
    // file or one without that header counts as off.
    return sawMainGroup;
}

}  // namespace

XdgAutostartLaunchService::XdgAutostartLaunchService(std::filesystem::path entryFile, std::string executablePath)
    : entryFile_(std::move(entryFile)), executablePath_(std::move(executablePath)) {}

std::filesystem::path XdgAutostartLaunchService::standardEntryFile() {
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::filesystem::path(configHome.toStdString()) / "autostart" /
           (std::string(bundleIdentifier) + ".desktop");
}

std::string XdgAutostartLaunchService::runningExecutablePath() {
    std::error_code error;
    // The kernel's link names the running binary without relying on how it was called. Qt's answer
    // is the fallback when the link cannot be read.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return path.string();
    return QCoreApplication::applicationFilePath().toStdString();
}

std::string XdgAutostartLaunchService::entryText(const std::string& executablePath) {
    // A line break in the path would end the Exec line and begin a new key. The cast matters where
    // char is signed: the bytes of a non-ASCII UTF-8 character would be negative there and be
    // refused as control characters.
    if (std::any_of(executablePath.begin(), executablePath.end(),
                    [](char character) { return static_cast<unsigned char>(character) < 0x20; })) {
        throw PlatformError("Mirvel's program path cannot be written into an autostart entry.");
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Mirvel\n"
           "Comment=Help with reading and writing English in any application\n"
           "Exec=" + execArgument(executablePath) + "\n"
           "Icon=" + std::string(bundleIdentifier) + "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

LaunchAtLoginStatus XdgAutostartLaunchService::status() const {
    QFile file(qtPath(entryFile_));
    if (!file.exists()) return LaunchAtLoginStatus::disabled();
    // An entry that exists but cannot be opened is neither on nor off, so it gets a status of its
    // own. In setEnabled it equals neither state, and both directions go on to try their change.
    if (!file.open(QIODevice::ReadOnly)) return LaunchAtLoginStatus::unavailable(std::string(unreadableEntryText));
    return entryStartsAtLogin(file.readAll()) ? LaunchAtLoginStatus::enabled() : LaunchAtLoginStatus::disabled();
}

void XdgAutostartLaunchService::setEnabled(bool enabled) {
    const LaunchAtLoginStatus current = status();
    if (enabled) {
        // An entry that already starts at login stays untouched, its Exec line included. One that
        // is switched off is replaced as a whole by the new text.
        if (current == LaunchAtLoginStatus::enabled()) return;
        const std::string text = entryText(executablePath_);
        const QString path = qtPath(entryFile_);
        if (!QDir().mkpath(qtPath(entryFile_.parent_path()))) {
            throw PlatformError("Could not create the folder " + entryFile_.parent_path().string() + ".");
        }
        // QSaveFile writes to a temporary file and puts it in place on commit, so a failure
        // halfway leaves the previous entry as it was.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
            !file.commit()) {
            throw PlatformError("Could not write " + entryFile_.string() + ": " + file.errorString().toStdString());
        }
        return;
    }
    // Disabled covers both a missing file and an entry switched off by its keys; the latter is
    // left in place.
    if (current == LaunchAtLoginStatus::disabled()) return;
    QFile file(qtPath(entryFile_));
    if (!file.remove()) {
        throw PlatformError("Could not remove " + entryFile_.string() + ": " + file.errorString().toStdString());
    }
}

void XdgAutostartLaunchService::openSystemSettings() {
    const QString folder = qtPath(entryFile_.parent_path());
    QDir().mkpath(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace mirvel
