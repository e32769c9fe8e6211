#pragma once

#include "settingswindow/SettingsFonts.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace mirvel {

// The small pieces the settings form is built from.

QLabel* settingsLabel(const QString& text, SettingsTextStyle style, QWidget* parent);

// A button with a bezel, at its own width.
QPushButton* settingsButton(const QString& title, QWidget* parent);

// A button drawn as a link: its title in the link colour, no bezel.
QPushButton* settingsLinkButton(const QString& title, SettingsTextStyle style, QWidget* parent);

// A horizontal strip of controls with the given spacing, for a row's control column.
QWidget* settingsStrip(int spacing, QWidget* parent);

// A one-line field as wide as the control column, its text at the trailing edge. A secure
// field always masks what it holds and offers no way to reveal or copy it.
QLineEdit* settingsTextField(const QString& placeholder, bool secure, QWidget* parent);

}  // namespace mirvel
