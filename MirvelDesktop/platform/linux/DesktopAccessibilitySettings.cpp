/*
 * Chooses a settings program from a fixed table and starts it. The choice takes the desktop names
 * and the installation test as parameters, so it depends on neither the environment nor the search
 * path; launchAccessibilitySettings supplies both.
 */
#include "platform/linux/DesktopAccessibilitySettings.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdlib>
#include <string_view>

namespace mirvel {
namespace {

struct KnownDesktop {
    std::string_view name;
    std::string_view program;
    // The settings program's page for accessibility; empty when the program is that page.
    std::string_view page;
};

// The order matters when no named desktop gives a match: the first row whose program is installed
// wins.
constexpr std::array<KnownDesktop, 6> knownDesktops{{
    {"GNOME", "gnome-control-center", "universal-access"},
    {"KDE", "systemsettings", "kcm_access"},
    {"XFCE", "xfce4-accessibility-settings", {}},
    {"MATE", "mate-at-properties", {}},
    {"X-Cinnamon", "cinnamon-settings", "universal-access"},
    {"Budgie", "gnome-control-center", "universal-access"},
}};

DesktopSettingsCommand command(const KnownDesktop& desktop) {
    DesktopSettingsCommand result{std::string(desktop.program), {}};
    if (!desktop.page.empty()) result.arguments.emplace_back(desktop.page);
    return result;
}

}  // namespace

std::optional<DesktopSettingsCommand> accessibilitySettingsCommand(
    const std::string& currentDesktop, const std::function<bool(const std::string&)>& isInstalled) {
    // The names are tried in their listed order, whatever their case. "Other:kde" finds no row for
    // "Other", then takes the KDE row if systemsettings is installed, giving that program with the
    // argument kcm_access. A matching row whose program is missing does not end the search.
    for (const QString& name : QString::fromStdString(currentDesktop).split(u':', Qt::SkipEmptyParts)) {
        for (const auto& desktop : knownDesktops) {
            if (name.compare(QString::fromUtf8(desktop.name.data(), static_cast<qsizetype>(desktop.name.size())),
                             Qt::CaseInsensitive) == 0 &&
                isInstalled(std::string(desktop.program))) {
                return command(desktop);
            }
        }
    }
    for (const auto& desktop : knownDesktops) {
        if (isInstalled(std::string(desktop.program))) return command(desktop);
    }
    return std::nullopt;
}

void launchAccessibilitySettings() {
    const char* currentDesktop = std::getenv("XDG_CURRENT_DESKTOP");
    // An unset variable counts as an empty list, which leads straight to the first installed
    // program.
    const auto found = accessibilitySettingsCommand(currentDesktop ? currentDesktop : "", [](const std::string& program) {
        return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
    });
    if (!found) return;
    QStringList arguments;
    for (const auto& argument : found->arguments) arguments << QString::fromStdString(argument);
    QProcess::startDetached(QString::fromStdString(found->program), arguments);
}

}  // namespace mirvel
