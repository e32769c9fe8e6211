/*
 * Builds the basic Qt controls of the settings form, so that fonts, size policies and margins are
 * set in one place. Each function returns a new widget owned by the given parent; with a null
 * parent the caller must delete it.
 */
#include "settingswindow/SettingsWidgets.h"

#include "kit/PanelColors.h"
#include "settingswindow/SettingsLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mirvel {

QLabel* settingsLabel(const QString& text, SettingsTextStyle style, QWidget* parent) {
    auto* created = new QLabel(text, parent);
    created->setFont(settingsFont(style));
    return created;
}

QPushButton* settingsButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setFont(settingsFont(SettingsTextStyle::body));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QPushButton* settingsLinkButton(const QString& title, SettingsTextStyle style, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setFont(settingsFont(style));
    button->setCursor(Qt::PointingHandCursor);
    // Tab still reaches the link, but a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The blue is worked out from the palette once, when the button is made.
    panelColors::setTextColor(*button, panelColors::blue(button->palette()));
    return button;
}

QWidget* settingsStrip(int spacing, QWidget* parent) {
    auto* widget = new QWidget(parent);
    auto* layout = new QHBoxLayout(widget);
    // Without this the style's default margins would set the controls in from the row's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return widget;
}

QLineEdit* settingsTextField(const QString& placeholder, bool secure, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setFont(settingsFont(SettingsTextStyle::body));
    field->setPlaceholderText(placeholder);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setFixedWidth(settingsControlColumnWidth);
    if (secure) {
        field->setEchoMode(QLineEdit::Password);
        // Password echo already blocks copy and cut; this removes the context menu as well.
        field->setContextMenuPolicy(Qt::NoContextMenu);
    }
    return field;
}

}  // namespace mirvel
