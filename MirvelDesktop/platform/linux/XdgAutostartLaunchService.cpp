/*
 * Starts the program at login by writing a desktop entry into the user's autostart folder, and
 * reports the state by reading that entry back. Nothing is remembered in between, so changes made
 * by the desktop or the user are seen on the next status call. The path to write is worked out
 * from how the process was started, since the running binary is not always what should be
 * launched. Writing and reading mirror each other: the quoting applied to the Exec value is undone
 * before the program is compared with this one.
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
#include <QStringDecoder>
#include <QUrl>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace mirvel {
namespace {

namespace fs = std::filesystem;

QString qtPath(const fs::path& path) { return QString::fromStdString(path.string()); }

// A variable that is set but empty counts as not set.
std::optional<std::string> environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::optional<std::string>(value) : std::nullopt;
}

// One argument of an Exec key: quoted when it holds a character that desktop entries reserve,
// with the characters that stay special inside quotes escaped.
std::string execArgument(const std::string& argument) {
    constexpr std::string_view reserved = " \t\"'\\><~|&;$*?#()`";
    std::string text;
    if (argument.find_first_of(reserved) == std::string::npos) {
        text = argument;
    } else {
        // With a path /opt/a$b/m this step gives "/opt/a\$b/m", and the string escape below turns
        // it into "/opt/a\\$b/m".
        text = "\"";
        for (const char character : argument) {
            if (std::string_view("\"`$\\").find(character) != std::string_view::npos) text += '\\';
            text += character;
        }
        text += '"';
    }
    // The value as a whole: the string escape.
    std::string value;
    // Desktops undo this layer before they look at quotes, so it has to be applied last. A
    // backslash in the path ends up as four.
    for (const char character : text) {
        if (character == '\\') value += '\\';
        value += character;
    }
    return value;
}

// The program of an Exec value, as desktops read it: the value's string escapes, then the first
// argument with its quoting and field-code escape undone.
std::string execProgram(std::string_view value) {
    std::string unescaped;
    for (std::size_t index = 0; index < value.size(); ++index) {
        if (value[index] != '\\' || index + 1 == value.size()) {
            unescaped += value[index];
            continue;
        }
        const char next = value[++index];
        // An unknown escape yields its second character, which also turns a double backslash into
        // a single one.
        unescaped += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    std::string program;
    char quote = 0;
    for (std::size_t index = 0; index < unescaped.size(); ++index) {
        const char character = unescaped[index];
        // Blanks before the program are skipped, and the first one outside quotes ends it; the
        // arguments that follow are not looked at.
        if (quote == 0 && (character == ' ' || character == '\t')) {
            if (program.empty()) continue;
            break;
        }
        if (character == '"' || character == '\'') {
            if (quote == 0) {
                quote = character;
                continue;
            }
            if (quote == character) {
                quote = 0;
                continue;
            }
        }
        // Inside single quotes a backslash is an ordinary character; elsewhere it makes the next
        // character literal.
        if (character == '\\' && quote != '\'' && index + 1 < unescaped.size()) {
            program += unescaped[++index];
            continue;
        }
        // A doubled percent sign stands for one. A single one, as in a field code, is kept as it
        // is.
        if (character == '%' && index + 1 < unescaped.size() && unescaped[index + 1] == '%') ++index;
        program += character;
    }
    return program;
}

// The keys of an entry's main group that decide whether it starts Mirvel at login.
struct AutostartEntry {
    bool hasMainGroup = false;
    bool switchedOff = false;
    std::string exec;
};

// Once a line has switched the entry off, a later one does not switch it on again, whereas the
// last Exec line wins.
AutostartEntry readEntry(const QByteArray& contents) {
    AutostartEntry entry;
    bool inMainGroup = false;
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            entry.hasMainGroup = entry.hasMainGroup || inMainGroup;
            continue;
        }
        // Other groups may hold an Exec key of their own, such as those of desktop actions, which
        // must not be taken for the entry's program.
        if (!inMainGroup) continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        // Hidden is the freedesktop standard's switch, X-GNOME-Autostart-enabled GNOME's, which
        // others honour.
        if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false")) {
            entry.switchedOff = true;
        }
        if (key == "Exec") entry.exec = value.toStdString();
    }
    return entry;
}

bool isExecutableFile(const fs::path& path) {
    std::error_code error;
    // Folders carry the execute permission too, hence the test for a regular file. A missing path
    // gives false instead of an exception.
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// A program named without a folder is looked up in the search path, as desktops do.
std::optional<fs::path> resolveProgram(const std::string& program, const std::string& searchPath) {
    if (program.empty()) return std::nullopt;
    // A name with a slash is returned unchecked, and the caller decides whether the file is
    // usable.
    if (program.find('/') != std::string::npos) return fs::path(program);
    std::istringstream folders(searchPath);
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty()) continue;
        const fs::path candidate = fs::path(folder) / program;
        if (isExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

// Compares the files themselves, not their names, so a symbolic link equals its target. A path
// that does not exist equals nothing.
bool sameFile(const fs::path& first, const fs::path& second) {
    std::error_code error;
    return fs::equivalent(first, second, error) && !error;
}

bool startsWithInterpreterLine(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    char start[2] = {};
    // A file shorter than two bytes fails the read and is no script.
    return file.read(start, 2) && start[0] == '#' && start[1] == '!';
}

}  // namespace

XdgAutostartLaunchService::XdgAutostartLaunchService(fs::path entryFile, std::string launchPath, std::string runningExecutable)
    : entryFile_(std::move(entryFile)), launchPath_(std::move(launchPath)), runningExecutable_(std::move(runningExecutable)) {}

XdgAutostartLaunchService XdgAutostartLaunchService::forThisProgram() {
    const LaunchContext context = runningLaunchContext();
    return XdgAutostartLaunchService(standardEntryFile(), launchPath(context), context.runningExecutable);
}

fs::path XdgAutostartLaunchService::standardEntryFile() {
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return fs::path(configHome.toStdString()) / "autostart" / (std::string(bundleIdentifier) + ".desktop");
}

// Needs the QCoreApplication to exist, otherwise the arguments are empty and nothing is known
// about how the program was called.
XdgAutostartLaunchService::LaunchContext XdgAutostartLaunchService::runningLaunchContext() {
    std::error_code error;
    const auto running = fs::read_symlink("/proc/self/exe", error);
    const QStringList arguments = QCoreApplication::arguments();
    return {
        .appImage = environmentVariable("APPIMAGE"),
        .appDirectory = environmentVariable("APPDIR"),
        .invokedAs = arguments.isEmpty() ? std::string() : arguments.first().toStdString(),
        .runningExecutable = error ? QCoreApplication::applicationFilePath().toStdString() : running.string(),
        .searchPath = environmentVariable("PATH").value_or(""),
    };
}

std::string XdgAutostartLaunchService::launchPath(const LaunchContext& context) {
    // An AppImage's variables are inherited by what it starts: they count only for the program
    // inside it.
    if (context.appImage && context.appDirectory && isExecutableFile(*context.appImage)) {
        // Compared as text: with the directory /tmp/m, the executable /tmp/m/usr/bin/p gives
        // usr/bin/p and lies inside, while /usr/bin/p gives ../../usr/bin/p and does not. Inside,
        // the AppImage file is returned, because its mounted content is gone once it exits.
        const fs::path inside = fs::path(context.runningExecutable).lexically_relative(*context.appDirectory);
        if (!inside.empty() && *inside.begin() != "..") return *context.appImage;
    }
    if (const auto invoked = resolveProgram(context.invokedAs, context.searchPath)) {
        std::error_code error;
        // A relative name is completed with the current folder, so this has to run before the
        // process changes it.
        const fs::path absolute = fs::absolute(*invoked, error);
        // A launcher script is a different file from the binary it starts, so it is recognised by
        // its first two characters instead.
        if (!error && isExecutableFile(absolute) &&
            (sameFile(absolute, context.runningExecutable) || startsWithInterpreterLine(absolute))) {
            // Only the text is tidied, /opt/./p becoming /opt/p. A symbolic link stays a link, so
            // the entry keeps following it when its target changes.
            return absolute.lexically_normal().string();
        }
    }
    // When the name it was called by leads nowhere or to some other binary, the running file
    // itself is the answer.
    return context.runningExecutable;
}

std::string XdgAutostartLaunchService::entryText(const std::string& programPath) {
    // A line feed in the path would start a new line in the entry and could add a key. The cast
    // matters where char is signed: bytes of non-ASCII letters would be negative and be refused as
    // well.
    if (std::any_of(programPath.begin(), programPath.end(), [](char character) { return static_cast<unsigned char>(character) < 0x20; })) {
        throw PlatformError("Mirvel's program path cannot be written into an autostart entry.");
    }
    if (programPath.find('%') != std::string::npos) {
        throw PlatformError("Mirvel cannot start at login from " + programPath +
                            ": desktops do not start a program whose path contains \"%\". Move Mirvel to a folder "
                            "without it and switch this on again.");
    }
    // The decoder replaces invalid bytes, so the message below can show the path as readable text.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(QByteArrayView(programPath.data(), static_cast<qsizetype>(programPath.size())));
    if (utf8.hasError()) {
        throw PlatformError("Mirvel cannot start at login from " + decoded.toStdString() +
                            ": desktops do not start a program whose path is not UTF-8 text. Move Mirvel to a folder "
                            "with another name and switch this on again.");
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Mirvel\n"
           "Comment=Help with reading and writing English in any application\n"
           "Exec=" + execArgument(programPath) + "\n"
           "Icon=" + std::string(bundleIdentifier) + "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

LaunchAtLoginStatus XdgAutostartLaunchService::status() const {
    QFile file(qtPath(entryFile_));
    if (!file.exists()) return LaunchAtLoginStatus::disabled();
    if (!file.open(QIODevice::ReadOnly)) return LaunchAtLoginStatus::unavailable(std::string(unreadableEntryText));
    const AutostartEntry entry = readEntry(file.readAll());
    // A desktop may switch an entry off by a key and leave the file in place, so its existence
    // alone does not mean enabled.
    if (!entry.hasMainGroup || entry.switchedOff) return LaunchAtLoginStatus::disabled();
    const auto program = resolveProgram(execProgram(entry.exec), environmentVariable("PATH").value_or(""));
    // Either path will do: inside an AppImage or behind a script, the entry names the launcher
    // while the running file is another one. An entry for a different copy of the program counts
    // as disabled.
    const bool startsThisProgram = program && (sameFile(*program, launchPath_) || sameFile(*program, runningExecutable_));
    return startsThisProgram ? LaunchAtLoginStatus::enabled() : LaunchAtLoginStatus::disabled();
}

void XdgAutostartLaunchService::setEnabled(bool enabled) {
    const LaunchAtLoginStatus current = status();
    if (enabled) {
        // An entry that already starts this program is left untouched, with whatever else the user
        // put into it.
        if (current == LaunchAtLoginStatus::enabled()) return;
        // The text is built before the disk is touched, so a path that cannot be written throws
        // without creating a folder or replacing an entry.
        const std::string text = entryText(launchPath_);
        if (!QDir().mkpath(qtPath(entryFile_.parent_path()))) {
            throw PlatformError("Could not create the folder " + entryFile_.parent_path().string() + ".");
        }
        // The new content goes to a temporary file that replaces the entry on commit, so a failed
        // write leaves the earlier entry whole.
        QSaveFile file(qtPath(entryFile_));
        if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
            !file.commit()) {
            throw PlatformError("Could not write " + entryFile_.string() + ": " + file.errorString().toStdString());
        }
        return;
    }
    // Disabled includes an entry that is switched off or starts something else, and such a file is
    // not deleted. One that cannot be read is neither enabled nor disabled, so removal is
    // attempted.
    if (current == LaunchAtLoginStatus::disabled()) return;
    QFile file(qtPath(entryFile_));
    if (!file.remove()) {
        throw PlatformError("Could not remove " + entryFile_.string() + ": " + file.errorString().toStdString());
    }
}

void XdgAutostartLaunchService::openSystemSettings() {
    const QString folder = qtPath(entryFile_.parent_path());
    // The folder may not exist before the first entry is written, and the file manager needs
    // something to open.
    QDir().mkpath(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace mirvel
