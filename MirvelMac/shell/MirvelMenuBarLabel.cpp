#include "shell/MirvelMenuBarLabel.h"

#include "environment/ApplicationIcon.h"
#include "shell/MirvelAppDelegate.h"

#include <QMessageBox>
#include <QPointer>
#include <QSystemTrayIcon>

namespace mirvel {

MirvelMenuBarLabel::MirvelMenuBarLabel(MirvelAppDelegate& appDelegate, Action openLibraryWindow,
                                       Action openSettingsWindow, QObject* parent)
    : QObject(parent),
      appDelegate_(&appDelegate),
      openLibraryWindow_(std::move(openLibraryWindow)),
      openSettingsWindow_(std::move(openSettingsWindow)),
      view_(appDelegate) {
    connect(&menu_, &QMenu::aboutToShow, this, [this] { view_.fill(menu_); });
    view_.fill(menu_);
}

MirvelMenuBarLabel::~MirvelMenuBarLabel() = default;

void MirvelMenuBarLabel::comeOnScreen() {
    // Shown whether or not the desktop has a tray yet: one started after Mirvel (a panel that
    // comes up after the autostart entries) takes in the icon shown before it.
    if (!trayIcon_) {
        // The tray cannot tint a one-colour symbol to the panel it sits on: Mirvel's own
        // coloured icon stays legible on light and dark panels alike.
        trayIcon_ = new QSystemTrayIcon(applicationIconImage(), this);
        trayIcon_->setToolTip(QStringLiteral("Mirvel"));
        trayIcon_->setContextMenu(&menu_);
        connect(trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger) appDelegate_->applicationShouldHandleReopen();
        });
        trayIcon_->show();
    }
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
