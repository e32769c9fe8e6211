/*
 * Paints a rounded background behind a column layout that callers fill through content(). The look
 * is fixed at construction, while the colours come from the palette at each paint.
 */
#include "kit/RoundedCard.h"

#include "kit/ContinuousRoundedRect.h"
#include "kit/PanelColors.h"

#include <QPainter>
#include <QVBoxLayout>

namespace mirvel {

RoundedCard::RoundedCard(Look look, QWidget* parent) : QWidget(parent), look_(look), content_(new QVBoxLayout(this)) {
    // The padding is the layout's margin, so it keeps children off the border without affecting
    // the painted shape.
    content_->setContentsMargins(look_.padding);
    content_->setSpacing(0);
}

void RoundedCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintContinuousRoundedRect(painter, rect(), look_.cornerRadius, panelColors::primary(palette(), look_.fillOpacity),
                               panelColors::primary(palette(), look_.borderOpacity));
}

}  // namespace mirvel
