#pragma once

// moc cannot read the C++20 library headers that the environment brings in.
#ifndef Q_MOC_RUN
#include "environment/AppEnvironment.h"
#endif

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace mirvel {

// Owns the settings window: one at a time, built on first need with a fresh settings view, and
// dropped when the user closes it, so that the next showing starts with fresh view state. The
// controller itself lives as long as the application. Main thread only.
class SettingsWindowController final : public QObject {
    Q_OBJECT

public:
    explicit SettingsWindowController(AppEnvironment environment, QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // The settings window while it exists.
    QWidget* window() const { return window_; }

    // Builds the window when there is none, centres it unless it is already on screen, and
    // brings it to the front with the keyboard focus.
    void showWindow();

private:
    QWidget* makeWindow();

    AppEnvironment environment_;
    QPointer<QWidget> window_;
};

}  // namespace mirvel
