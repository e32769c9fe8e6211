/*
 * Creates the settings window on demand, brings it to the front and deletes it along with the
 * controller. Closing the window deletes it as well, so showWindow and the destructor rely on
 * window_ turning null when that happens.
 */
#include "settingswindow/MacSettingsWindowController.h"

#include "settingswindow/MacSettingsView.h"
#include "settingswindow/SettingsLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace mirvel {

MacSettingsWindowController::MacSettingsWindowController(MacAppEnvironment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)) {}

MacSettingsWindowController::~MacSettingsWindowController() {
    delete window_;
}

void MacSettingsWindowController::showWindow() {
    if (!window_) window_ = makeWindow();
    // Only a window that is not visible is centred; a visible one stays where the user put it.
    if (!window_->isVisible()) {
        const QScreen* screen = window_->screen() != nullptr ? window_->screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            // The frame includes the title bar, and move places the frame's corner, so the whole
            // window is centred.
            QRect frame = window_->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window_->move(frame.topLeft());
        }
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

QWidget* MacSettingsWindowController::makeWindow() {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Settings"));
    // Equal minimum and maximum widths fix the width; only the height can be changed.
    window->setMinimumSize(settingsContentWidth, settingsContentMinimumHeight);
    window->setMaximumSize(settingsContentWidth, settingsContentMaximumHeight);
    window->resize(settingsContentWidth, settingsContentIdealHeight);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MacSettingsView(environment_, window));
    return window;
}

}  // namespace mirvel
