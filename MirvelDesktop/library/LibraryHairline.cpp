/*
 * Paints a one-pixel strip that widens with its layout, taking its tint from the current palette
 * at each paint.
 */
#include "library/LibraryHairline.h"

#include "kit/PanelColors.h"

#include <QPainter>

namespace mirvel {

LibraryHairline::LibraryHairline(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LibraryHairline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), panelColors::primary(palette(), 0.12));
}

}  // namespace mirvel
