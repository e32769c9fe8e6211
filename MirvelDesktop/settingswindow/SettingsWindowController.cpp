/*
 * Shows a single settings window, built when first asked for. Closing it deletes the widget, which
 * clears the QPointer, so the next showWindow builds another with a new SettingsView.
 */
#include "settingswindow/SettingsWindowController.h"

#include "kit/WindowCentring.h"
#include "kit/WindowStacking.h"
#include "settingswindow/SettingsLayout.h"
#include "settingswindow/SettingsView.h"

#include <QVBoxLayout>

namespace mirvel {

SettingsWindowController::SettingsWindowController(AppEnvironment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)) {}

// The window has no Qt parent to delete it. After a close the pointer is null, and deleting null
// does nothing.
SettingsWindowController::~SettingsWindowController() {
    delete window_;
}

void SettingsWindowController::showWindow() {
    if (!window_) window_ = makeWindow();
    // A window already on screen stays where the user moved it.
    if (!window_->isVisible()) centreOnScreen(*window_);
    bringToFront(*window_);
}

QWidget* SettingsWindowController::makeWindow() {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Settings"));
    // Equal minimum and maximum widths leave only the height resizable.
    window->setMinimumSize(settingsContentWidth, settingsContentMinimumHeight);
    window->setMaximumSize(settingsContentWidth, settingsContentMaximumHeight);
    window->resize(settingsContentWidth, settingsContentIdealHeight);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsView(environment_, window));
    return window;
}

}  // namespace mirvel
