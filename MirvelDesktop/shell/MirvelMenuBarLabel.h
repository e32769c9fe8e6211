#pragma once

#include "shell/MirvelMenuBarView.h"

#include <QMenu>
#include <QMessageBox>
#include <QObject>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

namespace mirvel {

class MirvelAppDelegate;

// Mirvel's icon in the desktop's tray, which holds the menu; a left click reopens Mirvel as a
// click on an application's icon does. The icon comes to a tray that appears later too. Until
// the desktop has a tray, Mirvel still comes on screen: the Library opens at start-up and is how
// Mirvel is reached. The icon itself is shown before the rest of the application is built (see
// `showIcon`), and the label takes it over.
class MirvelMenuBarLabel final : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void()>;

    // Mirvel's icon, shown in the tray at once: the desktop shows Mirvel as started while the
    // application builds its services, and the icon has its menu once the label takes it.
    static std::unique_ptr<QSystemTrayIcon> showIcon();

    // The open actions of the Library and settings windows; either may be empty while the
    // window does not exist in this build.
    MirvelMenuBarLabel(MirvelAppDelegate& appDelegate, std::unique_ptr<QSystemTrayIcon> trayIcon,
                       Action openLibraryWindow, Action openSettingsWindow, QObject* parent = nullptr);
    ~MirvelMenuBarLabel() override;

    // Installs the open actions in the delegate and its coordinator and lets the Library open
    // for the first time.
    void comeOnScreen();
    // Whether the desktop has a tray now.
    static bool hasTray() { return QSystemTrayIcon::isSystemTrayAvailable(); }

    // Tells the user something once: as the tray's message, or in a message box without a tray.
    void tellUser(const QString& title, const QString& message);
    // The message box of a desktop without a tray: the title as its headline.
    static std::unique_ptr<QMessageBox> noticeBox(const QString& title, const QString& message);

private:
    MirvelAppDelegate* appDelegate_;
    Action openLibraryWindow_;
    Action openSettingsWindow_;
    MirvelMenuBarView view_;
    QMenu menu_;
    QSystemTrayIcon* trayIcon_;
};

}  // namespace mirvel
