#include "shell/MirvelMenuBarLabel.h"

#include "environment/ApplicationIcon.h"
#include "shell/MirvelAppDelegate.h"

#include <QMessageBox>
#include <QPointer>
#include <QSystemTrayIcon>

namespace mirvel {

std::unique_ptr<QSystemTrayIcon> MirvelMenuBarLabel::showIcon() {
    // The tray cannot tint a one-colour symbol to the panel it sits on: Mirvel's own coloured
    // icon stays legible on light and dark panels alike.
    auto trayIcon = std::make_unique<QSystemTrayIcon>(applicationIconImage());
    trayIcon->setToolTip(QStringLiteral("Mirvel"));
    // Shown whether or not the desktop has a tray yet: one started after Mirvel (a panel that
    // comes up after the autostart entries) takes in the icon shown before it.
    trayIcon->show();
    return trayIcon;
}

MirvelMenuBarLabel::MirvelMenuBarLabel(MirvelAppDelegate& appDelegate, std::unique_ptr<QSystemTrayIcon> trayIcon,
                                       Action openLibraryWindow, Action openSettingsWindow, QObject* parent)
    : QObject(parent),
      appDelegate_(&appDelegate),
      openLibraryWindow_(std::move(openLibraryWindow)),
      openSettingsWindow_(std::move(openSettingsWindow)),
      view_(appDelegate),
      trayIcon_(trayIcon.release()) {
    trayIcon_->setParent(this);
    connect(&menu_, &QMenu::aboutToShow, this, [this] { view_.fill(menu_); });
    view_.fill(menu_);
    trayIcon_->setContextMenu(&menu_);
    connect(trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) appDelegate_->applicationShouldHandleReopen();
    });
}

MirvelMenuBarLabel::~MirvelMenuBarLabel() = default;

void MirvelMenuBarLabel::comeOnScreen() {
    appDelegate_->setOpenLibraryWindowAction(openLibraryWindow_);
    appDelegate_->setOpenSettingsWindowAction(openSettingsWindow_);
    appDelegate_->accessoryCoordinator().updateOpenActions(openLibraryWindow_, openSettingsWindow_);
    appDelegate_->presentInitialLibraryIfNeeded();
}

void MirvelMenuBarLabel::tellUser(const QString& title, const QString& message) {
    if (hasTray()) {
        trayIcon_->showMessage(title, message, QSystemTrayIcon::Warning);
        return;
    }
    QMessageBox* box = noticeBox(title, message).release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

std::unique_ptr<QMessageBox> MirvelMenuBarLabel::noticeBox(const QString& title, const QString& message) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Mirvel"), title, QMessageBox::Ok);
    box->setInformativeText(message);
    return box;
}

}  // namespace mirvel
