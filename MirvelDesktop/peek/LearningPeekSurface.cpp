#include "peek/LearningPeekSurface.h"

#include "kit/ContinuousRoundedRect.h"

#include <QPainter>
#include <QVBoxLayout>

namespace mirvel {
namespace {

// How much of the desktop shows through the fill where a compositor blends the window.
constexpr float translucentFillOpacity = 0.94f;
constexpr float borderOpacity = 0.12f;

}  // namespace

LearningPeekSurface::LearningPeekSurface(QWidget* parent) : QWidget(parent), content_(new QVBoxLayout(this)) {
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(0);
}

void LearningPeekSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor fill = palette().color(QPalette::Window);
    if (window()->testAttribute(Qt::WA_TranslucentBackground)) fill.setAlphaF(translucentFillOpacity);
    paintContinuousRoundedRect(painter, rect(), cornerRadius, fill, QColor::fromRgbF(1, 1, 1, borderOpacity));
}

}  // namespace mirvel
