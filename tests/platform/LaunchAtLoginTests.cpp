// Before Qt's headers, whose keywords GIO's use as names.
#include <gio/gdesktopappinfo.h>

#include "core/Error.h"
#include "platform/linux/DesktopAccessibilitySettings.h"
#include "platform/linux/XdgAutostartLaunchService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace mirvel {
namespace {

// An executable file at the path, made with its folders.
std::string makeProgram(const std::filesystem::path& path, const QByteArray& contents = "\x7f" "ELF") {
    // Opening a file for writing does not create its folders.
    std::filesystem::create_directories(path.parent_path());
    QFile file(QString::fromStdString(path.string()));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    // A newly written file is not executable, and the tests need a program that can be started.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
}

// Gives each test its own folder, so the user's real autostart entry is not touched. The members
// must stay in this order: program_ is created under root_, and service_ is built from both.
class XdgAutostart : public ::testing::Test {
protected:
    std::filesystem::path root() const { return root_.path().toStdString(); }
    std::filesystem::path entryFile() const { return root() / "autostart" / "com.orvath.Mirvel.desktop"; }
    QString entryPath() const { return QString::fromStdString(entryFile().string()); }

    // Replaces the whole entry, since WriteOnly truncates, and the file is closed when the
    // function returns. A failed ASSERT leaves only this helper, not the test that called it.
    void writeEntry(const QByteArray& contents) const {
        QDir().mkpath(QString::fromStdString(entryFile().parent_path().string()));
        QFile file(entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Returns nothing both for an absent entry and for one that cannot be opened.
    QByteArray readEntry() const {
        QFile file(entryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir root_;
    std::string program_ = makeProgram(root() / "opt/mirvel/bin/mirvel");
    // The second argument is the path the entry will start. Both program arguments name the same
    // file unless a test builds its own service.
    XdgAutostartLaunchService service_{entryFile(), program_, program_};
};

TEST_F(XdgAutostart, TurningOnWritesAnEntryThatStartsMirvelAndTurningOffRemovesIt) {
    EXPECT_EQ(service_.status(), LaunchAtLoginStatus::disabled());

    service_.setEnabled(true);
    EXPECT_EQ(service_.status(), LaunchAtLoginStatus::enabled());
    // The searches below include the line breaks, so they match whole lines and not parts of a
    // longer value.
    const QByteArray written = readEntry();
    EXPECT_TRUE(written.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(written.contains(QByteArray("\nExec=") + program_.c_str() + "\n"));
    EXPECT_TRUE(written.contains("\nType=Application\n"));

    // Already on: the entry is left as it is, even when the user edited it.
    writeEntry(written + "X-Edited=yes\n");
    service_.setEnabled(true);
    EXPECT_TRUE(readEntry().contains("X-Edited=yes"));

    service_.setEnabled(false);
    EXPECT_FALSE(QFile::exists(entryPath()));
    EXPECT_EQ(service_.status(), LaunchAtLoginStatus::disabled());
    // Turning off what is already off, with no file to remove, must not throw.
    service_.setEnabled(false);
}

// Every entry names the right program, so only the switch or the group can make it count as
// disabled. The second has spaces around its equals sign, and the third keeps its Exec line
// outside the [Desktop Entry] group.
TEST_F(XdgAutostart, AnEntrySwitchedOffCountsAsDisabledAndTurningOnReplacesIt) {
    const QByteArray exec = QByteArray("Exec=") + program_.c_str() + "\n";
    for (const QByteArray& entry : {"[Desktop Entry]\n" + exec + "Hidden=true\n",
                                    "[Desktop Entry]\n" + exec + "X-GNOME-Autostart-enabled = false\n",
                                    "[Other Group]\n" + exec}) {
        writeEntry(entry);
        EXPECT_EQ(service_.status(), LaunchAtLoginStatus::disabled()) << entry.toStdString();
        // Off while the system reports it off: the entry is left alone.
        service_.setEnabled(false);
        EXPECT_EQ(readEntry(), entry);
        // The old text must be replaced as a whole: a "Hidden=true" left behind would keep the
        // entry disabled.
        service_.setEnabled(true);
        EXPECT_EQ(service_.status(), LaunchAtLoginStatus::enabled()) << entry.toStdString();
    }
}

// Whether an entry is on depends on which file its command leads to, not on how the path is
// spelled. Quotes, arguments, a link and a bare name found through PATH all count if they end at
// program_.
TEST_F(XdgAutostart, AnEntryIsOnOnlyWhileItStartsThisProgramAndTurningOnRewritesOneThatDoesNot) {
    const auto link = root() / "bin" / "mirvel";
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(program_, link);
    const std::string otherProgram = makeProgram(root() / "other" / "editor");
    const std::string searchPath = qEnvironmentVariable("PATH").toStdString();
    // The link's folder goes first, so that "mirvel" is found there before any installed program
    // of that name. PATH belongs to the whole process, which is why the old value is kept and put
    // back at the end.
    qputenv("PATH", QByteArray::fromStdString(link.parent_path().string() + ":" + searchPath));

    const std::pair<std::string, bool> cases[] = {
        {"Exec=" + program_, true},
        {"Exec=\"" + program_ + "\" --started-at-login", true},
        {"Exec=" + link.string(), true},
        {"Exec=mirvel", true},
        {"Exec=" + (root() / "removed-build" / "mirvel").string(), false},
        {"Exec=" + otherProgram, false},
        {"Exec=", false},
    };
    // For "Exec=mirvel" the search finds bin/mirvel, which links to program_, so the entry is on
    // and turning on keeps its line. For the removed build no file exists, so the entry is off and
    // the line is rewritten.
    for (const auto& [exec, starts] : cases) {
        writeEntry(QByteArray::fromStdString("[Desktop Entry]\nType=Application\n" + exec + "\n"));
        EXPECT_EQ(service_.status(), starts ? LaunchAtLoginStatus::enabled() : LaunchAtLoginStatus::disabled()) << exec;
        service_.setEnabled(true);
        EXPECT_EQ(service_.status(), LaunchAtLoginStatus::enabled()) << exec;
        // One flag gives both expectations: a line that starts the program survives, any other is
        // gone. The line breaks matter for "Exec=", which would otherwise match the start of the
        // rewritten line.
        EXPECT_EQ(readEntry().contains(QByteArray::fromStdString("\n" + exec + "\n")), starts) << exec << ": rewritten or kept";
    }
    qputenv("PATH", QByteArray::fromStdString(searchPath));
}

TEST_F(XdgAutostart, AnEntryThatCannotBeReadIsUnavailableAndTurningOnReportsTheFailure) {
    // A folder in place of the entry cannot be opened as a file even by root, whom file
    // permissions would not stop.
    ASSERT_TRUE(QDir().mkpath(entryPath()));
    const auto unavailable = LaunchAtLoginStatus::unavailable(std::string(XdgAutostartLaunchService::unreadableEntryText));
    EXPECT_EQ(service_.status(), unavailable);
    EXPECT_THROW(service_.setEnabled(true), PlatformError);
    // The failed attempt must not have removed or replaced what stands at the path.
    EXPECT_EQ(service_.status(), unavailable);
}

TEST_F(XdgAutostart, EntriesAreOnesThatGioStartsAndPathsItWouldNotAreRefusedWithTheReason) {
    // Each program notes beside itself that it was started.
    for (const char* folder : {"plain", "my apps", "$HOME and `quotes`", "back\\slash", "it's \"quoted\""}) {
        // The script finds its folder from its own path, so "started" appears in the right place
        // only if the path came through the quoting unchanged.
        const std::string program = makeProgram(root() / folder / "mirvel", "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n");
        const auto entry = root() / (std::string(folder) + ".desktop");
        {
            // The inner block closes the stream, so the text is on disk before GIO reads it.
            std::ofstream file(entry);
            file << XdgAutostartLaunchService::entryText(program);
        }
        // Gives null when GIO rejects the entry, and launching needs a real object, hence the
        // ASSERT.
        GAppInfo* info = G_APP_INFO(g_desktop_app_info_new_from_filename(entry.c_str()));
        ASSERT_NE(info, nullptr) << "GIO refuses the entry for " << program;
        GError* error = nullptr;
        EXPECT_TRUE(g_app_info_launch(info, nullptr, nullptr, &error)) << program << ": " << (error ? error->message : "");
        // Set only when the launch failed, and then owned by the caller.
        if (error) g_error_free(error);
        g_object_unref(info);
        const auto started = root() / folder / "started";
        // The launch returns without waiting for the program, so the file is polled for, up to 500
        // × 10 ms = 5 seconds.
        for (int attempt = 0; attempt < 500 && !std::filesystem::exists(started); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(std::filesystem::exists(started)) << "GIO did not start " << program;
    }

    // "\xe9" followed by a slash is not valid UTF-8. The third path holds a line break, which
    // would split the Exec line in two.
    const std::pair<std::string, std::string> refused[] = {
        {"/home/ann/100% sure/mirvel", "desktops do not start a program whose path contains \"%\""},
        {"/home/ann/caf\xe9/mirvel", "desktops do not start a program whose path is not UTF-8 text"},
        {"/tmp/new\nline/mirvel", "Mirvel's program path cannot be written into an autostart entry."},
    };
    for (const auto& [path, reason] : refused) {
        try {
            XdgAutostartLaunchService::entryText(path);
            // Reached only if nothing was thrown, which is the failure this test looks for.
            ADD_FAILURE() << path << " was written";
        } catch (const PlatformError& error) {
            EXPECT_NE(error.message().find(reason), std::string::npos) << error.message();
        }
    }
    // The refusal has to come before the file is created, so that no partial entry is left behind.
    XdgAutostartLaunchService refusing(entryFile(), makeProgram(root() / "100%" / "mirvel"), program_);
    EXPECT_THROW(refusing.setEnabled(true), PlatformError);
    EXPECT_FALSE(QFile::exists(entryPath()));
}

TEST_F(XdgAutostart, TheEntryStartsTheAppImageOrTheLauncherThatStartedMirvelElseItsOwnFile) {
    using Context = XdgAutostartLaunchService::LaunchContext;
    const std::string running = program_;
    // An AppImage mounts its content in a temporary folder while it runs. The entry must therefore
    // name the AppImage file, because the mounted program's path is gone by the next login.
    const std::string appImage = makeProgram(root() / "Downloads" / "Mirvel.AppImage");
    const std::string mounted = makeProgram(root() / "mount_Mirvel" / "usr" / "bin" / "mirvel");
    const auto link = root() / "bin" / "mirvel";
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(running, link);
    // The wrapper hands its own path on as the program's name, so `invokedAs` names the script
    // while another file is running.
    const std::string wrapper = makeProgram(root() / "wrappers" / "mirvel", "#!/bin/sh\nexec -a \"$0\" /opt/mirvel \"$@\"\n");
    const std::string otherProgram = makeProgram(root() / "other" / "editor");

    // The AppImage is chosen only when the running file lies inside `appDirectory`. The link is
    // returned as it stands, not resolved, and a bare name is looked up in `searchPath`. The
    // editor is not accepted as a launcher, and a name that is not found falls back to the running
    // file.
    const std::pair<Context, std::string> cases[] = {
        {{.appImage = appImage, .appDirectory = (root() / "mount_Mirvel").string(), .invokedAs = mounted, .runningExecutable = mounted},
         appImage},
        // Started by a program inside an AppImage, which hands its variables on.
        {{.appImage = appImage, .appDirectory = (root() / "mount_Other").string(), .invokedAs = running, .runningExecutable = running},
         running},
        {{.invokedAs = link.string(), .runningExecutable = running}, link.string()},
        {{.invokedAs = "mirvel", .runningExecutable = running, .searchPath = "/nonexistent:" + link.parent_path().string()},
         link.string()},
        {{.invokedAs = wrapper, .runningExecutable = running}, wrapper},
        {{.invokedAs = otherProgram, .runningExecutable = running}, running},
        {{.invokedAs = "mirvel", .runningExecutable = running, .searchPath = "/nonexistent"}, running},
    };
    for (const auto& [context, expected] : cases) {
        EXPECT_EQ(XdgAutostartLaunchService::launchPath(context), expected) << context.invokedAs;
    }
}

TEST(XdgAutostartEntry, QuotesTheProgramPathAsTheDesktopEntrySpecificationAsks) {
    // A space only needs the quotes. Inside them a dollar sign takes a backslash, and the entry
    // format then doubles each backslash: $ becomes \$ and then \\$. A single backslash becomes
    // two and then four.
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/mirvel", "Exec=/usr/bin/mirvel\n"},
        {"/home/ann/my apps/mirvel", "Exec=\"/home/ann/my apps/mirvel\"\n"},
        {"/tmp/$x/mirvel", "Exec=\"/tmp/\\\\$x/mirvel\"\n"},
        {"/tmp/back\\slash/mirvel", "Exec=\"/tmp/back\\\\\\\\slash/mirvel\"\n"},
    };
    for (const auto& [path, line] : cases) {
        EXPECT_NE(XdgAutostartLaunchService::entryText(path).find(line), std::string::npos) << path;
    }
}

TEST(AccessibilitySettings, OpensTheRunningDesktopsSettingsElseTheFirstInstalledOnes) {
    // A fixed set takes the place of the real search for programs, so the result does not depend
    // on the machine running the test.
    const std::set<std::string> installed{"gnome-control-center", "systemsettings", "xfce4-accessibility-settings"};
    const auto isInstalled = [&](const std::string& program) { return installed.contains(program); };

    // The desktop's name can be a list parted by colons, so "ubuntu:GNOME" counts as GNOME. MATE
    // and an empty name get the first installed settings, which is gnome-control-center for this
    // set.
    const std::pair<std::string, std::optional<DesktopSettingsCommand>> cases[] = {
        {"KDE", DesktopSettingsCommand{"systemsettings", {"kcm_access"}}},
        {"ubuntu:GNOME", DesktopSettingsCommand{"gnome-control-center", {"universal-access"}}},
        {"XFCE", DesktopSettingsCommand{"xfce4-accessibility-settings", {}}},
        {"MATE", DesktopSettingsCommand{"gnome-control-center", {"universal-access"}}},
        {"", DesktopSettingsCommand{"gnome-control-center", {"universal-access"}}},
    };
    for (const auto& [desktop, expected] : cases) {
        EXPECT_EQ(accessibilitySettingsCommand(desktop, isInstalled), expected) << desktop;
    }
    // A known desktop is not enough: with nothing installed there is no command to offer.
    EXPECT_EQ(accessibilitySettingsCommand("GNOME", [](const std::string&) { return false; }), std::nullopt);
}

}  // namespace
}  // namespace mirvel
