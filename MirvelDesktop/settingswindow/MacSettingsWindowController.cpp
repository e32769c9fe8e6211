/*
 * Shows the settings in one top-level window, built on the first request and reused while it
 * exists. Closing the window destroys it, so window_ has to read as null afterwards: showWindow
 * then builds a new one, and the destructor has nothing left to delete.
 */
#include "settingswindow/MacSettingsWindowController.h"

#include "panel/kit/WindowCentring.h"
#include "panel/kit/WindowStacking.h"
#include "settingswindow/MacSettingsView.h"
#include "settingswindow/SettingsLayout.h"

#include <QVBoxLayout>

namespace mirvel {

MacSettingsWindowController::MacSettingsWindowController(MacAppEnvironment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)) {}

MacSettingsWindowController::~MacSettingsWindowController() {
    // The window has no parent widget, so no other object deletes it when the controller goes.
    delete window_;
}

void MacSettingsWindowController::showWindow() {
    if (!window_) window_ = makeWindow();
    // Only a hidden window is centred; one already open stays where the user moved it.
    if (!window_->isVisible()) centreOnScreen(*window_);
    bringToFront(*window_);
}

QWidget* MacSettingsWindowController::makeWindow() {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Settings"));
    window->setMinimumSize(settingsContentWidth, settingsContentMinimumHeight);
    // Equal minimum and maximum widths fix the width at 560, while the height can vary from 700 to
    // 900.
    window->setMaximumSize(settingsContentWidth, settingsContentMaximumHeight);
    window->resize(settingsContentWidth, settingsContentIdealHeight);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MacSettingsView(environment_, window));
    return window;
}

}  // namespace mirvel
