#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace mirvel {

// How a panel text is coloured: in the palette's text colour, or quieter for notes and titles.
enum class PanelForeground {
    primary,
    secondary,
};

// Every panel colour comes from the palette of the widget that draws it, so the panel follows a
// light or a dark desktop. Tints are the text colour at a low opacity.
namespace panelColors {

// The colour with its own opacity multiplied by another (0 to 1).
QColor withOpacity(QColor color, qreal opacity);

// The palette's text colour at an opacity (0 to 1).
QColor primary(const QPalette& palette, qreal opacity = 1.0);

// Secondary text: the text colour at an opacity that stays readable on either theme.
QColor secondary(const QPalette& palette);

QColor foreground(const QPalette& palette, PanelForeground style);

// The accent of welcome and information callouts.
QColor blue(const QPalette& palette);

// The accent of failure callouts.
QColor orange(const QPalette& palette);

// The system green: a granted permission in the settings and the onboarding.
QColor green(const QPalette& palette);

bool isDark(const QPalette& palette);

// Sets the colour the widget draws its text in, whichever text role it draws with (window, field
// or button text). The colour stays as set: a theme switch does not change it.
void setTextColor(QWidget& widget, const QColor& color);

// Sets the widget's own text colour (its Text role) from the window text it inherits; called
// again on every palette change, so the widget follows a theme switch.
void applyTextForeground(QWidget& widget, PanelForeground style);

}  // namespace panelColors
}  // namespace mirvel
