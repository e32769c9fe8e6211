/*
 * Derives text colours and the blue accent from a given palette, while orange and green are fixed
 * pairs that isDark chooses between. Two helpers write a text colour back into a widget's own
 * palette.
 */
#include "kit/PanelColors.h"

#include <QWidget>

namespace mirvel::panelColors {

QColor withOpacity(QColor color, qreal opacity) {
    // The opacities multiply: a colour at 0.5 with opacity 0.6 ends at 0.3.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QColor primary(const QPalette& palette, qreal opacity) {
    return withOpacity(palette.color(QPalette::WindowText), opacity);
}

QColor secondary(const QPalette& palette) { return primary(palette, isDark(palette) ? 0.62 : 0.6); }

QColor foreground(const QPalette& palette, PanelForeground style) {
    return style == PanelForeground::primary ? primary(palette) : secondary(palette);
}

QColor blue(const QPalette& palette) {
    const QColor highlight = palette.color(QPalette::Highlight);
    return isDark(palette) ? highlight.lighter(125) : highlight;
}

QColor orange(const QPalette& palette) {
    return isDark(palette) ? QColor(0xff, 0x9f, 0x0a) : QColor(0xe8, 0x7a, 0x00);
}

QColor green(const QPalette& palette) {
    return isDark(palette) ? QColor(0x30, 0xd1, 0x58) : QColor(0x28, 0xa7, 0x45);
}

bool isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

void setTextColor(QWidget& widget, const QColor& color) {
    QPalette own = widget.palette();
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) own.setColor(role, color);
    widget.setPalette(own);
}

void applyTextForeground(QWidget& widget, PanelForeground style) {
    // The colour comes from WindowText and goes into Text, so repeated calls do not fade it
    // further.
    const QColor color = foreground(widget.palette(), style);
    // Setting a palette raises another palette change, which may lead back here; stopping at an
    // equal colour ends that loop.
    if (widget.palette().color(QPalette::Text) == color) return;
    QPalette own = widget.palette();
    own.setColor(QPalette::Text, color);
    widget.setPalette(own);
}

}  // namespace mirvel::panelColors
