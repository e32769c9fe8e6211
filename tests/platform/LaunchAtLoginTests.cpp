#include "core/Error.h"
#include "platform/linux/DesktopAccessibilitySettings.h"
#include "platform/linux/XdgAutostartLaunchService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace mirvel {
namespace {

class XdgAutostart : public ::testing::Test {
protected:
    std::filesystem::path entryFile() const {
        return std::filesystem::path(root_.path().toStdString()) / "autostart" / "com.orvath.mirvel.mac.desktop";
    }
    QString entryPath() const { return QString::fromStdString(entryFile().string()); }

    void writeEntry(const QByteArray& contents) const {
        QDir().mkpath(QString::fromStdString(entryFile().parent_path().string()));
        QFile file(entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    QByteArray readEntry() const {
        QFile file(entryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir root_;
    XdgAutostartLaunchService service_{entryFile(), "/opt/mirvel/bin/mirvel"};
};

TEST_F(XdgAutostart, TurningOnWritesAnEntryThatStartsMirvelAndTurningOffRemovesIt) {
    EXPECT_EQ(service_.status(), LaunchAtLoginStatus::disabled());

    service_.setEnabled(true);
    EXPECT_EQ(service_.status(), LaunchAtLoginStatus::enabled());
    const QByteArray written = readEntry();
    EXPECT_TRUE(written.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(written.contains("\nExec=/opt/mirvel/bin/mirvel\n"));
    EXPECT_TRUE(written.contains("\nType=Application\n"));

    // Already on: the entry is left as it is, even when the user edited it.
    writeEntry(written + "X-Edited=yes\n");
    service_.setEnabled(true);
    EXPECT_TRUE(readEntry().contains("X-Edited=yes"));

    service_.setEnabled(false);
    EXPECT_FALSE(QFile::exists(entryPath()));
    EXPECT_EQ(service_.status(), LaunchAtLoginStatus::disabled());
    service_.setEnabled(false);
}

TEST_F(XdgAutostart, AnEntrySwitchedOffCountsAsDisabledAndTurningOnReplacesIt) {
    for (const QByteArray& entry : {QByteArray("[Desktop Entry]\nExec=mirvel\nHidden=true\n"),
                                    QByteArray("[Desktop Entry]\nExec=mirvel\nX-GNOME-Autostart-enabled = false\n"),
                                    QByteArray("[Other Group]\nExec=mirvel\n")}) {
        writeEntry(entry);
        EXPECT_EQ(service_.status(), LaunchAtLoginStatus::disabled()) << entry.toStdString();
        // Off while the system reports it off: the entry is left alone.
        service_.setEnabled(false);
        EXPECT_EQ(readEntry(), entry);
        service_.setEnabled(true);
        EXPECT_EQ(service_.status(), LaunchAtLoginStatus::enabled()) << entry.toStdString();
    }
}

TEST_F(XdgAutostart, AnEntryThatCannotBeReadIsUnavailableAndTurningOnReportsTheFailure) {
    ASSERT_TRUE(QDir().mkpath(entryPath()));
    const auto unavailable = LaunchAtLoginStatus::unavailable(std::string(XdgAutostartLaunchService::unreadableEntryText));
    EXPECT_EQ(service_.status(), unavailable);
    EXPECT_THROW(service_.setEnabled(true), PlatformError);
    EXPECT_EQ(service_.status(), unavailable);
}

TEST(XdgAutostartEntry, QuotesTheProgramPathAsTheDesktopEntrySpecificationAsks) {
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/mirvel", "Exec=/usr/bin/mirvel\n"},
        {"/home/ann/my apps/mirvel", "Exec=\"/home/ann/my apps/mirvel\"\n"},
        {"/tmp/$x/100%/mirvel", "Exec=\"/tmp/\\\\$x/100%%/mirvel\"\n"},
        {"/tmp/back\\slash/mirvel", "Exec=\"/tmp/back\\\\\\\\slash/mirvel\"\n"},
    };
    for (const auto& [path, line] : cases) {
        EXPECT_NE(XdgAutostartLaunchService::entryText(path).find(line), std::string::npos) << path;
    }
    EXPECT_THROW(XdgAutostartLaunchService::entryText("/tmp/new\nline"), PlatformError);
}

TEST(AccessibilitySettings, OpensTheRunningDesktopsSettingsElseTheFirstInstalledOnes) {
    const std::set<std::string> installed{"gnome-control-center", "systemsettings", "xfce4-accessibility-settings"};
    const auto isInstalled = [&](const std::string& program) { return installed.contains(program); };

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
    EXPECT_EQ(accessibilitySettingsCommand("GNOME", [](const std::string&) { return false; }), std::nullopt);
}

}  // namespace
}  // namespace mirvel
