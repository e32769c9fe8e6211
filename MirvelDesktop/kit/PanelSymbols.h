#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QString>

class QPainter;

// The panel's symbols are our own one-colour pictures, resources/icons/<symbol>.svg, drawn in
// black on a 16x16 view box and tinted when shown.
namespace mirvel::panelSymbols {

QString resourcePath(const QString& symbol);

bool exists(const QString& symbol);

// The symbol in a colour, `logicalSize` logical pixels square, sharp at the device pixel ratio.
// A null picture when the symbol does not exist. Cached per symbol, colour, size and ratio.
QPixmap pixmap(const QString& symbol, const QColor& color, int logicalSize, qreal devicePixelRatio);

// Draws the symbol centred in a frame.
void paintCentered(QPainter& painter, const QRectF& frame, const QString& symbol, const QColor& color, int logicalSize,
                   qreal devicePixelRatio);

// A button's icon: the symbol in the palette's button text colour, dimmed when disabled.
QIcon buttonIcon(const QString& symbol, const QPalette& palette, int logicalSize, qreal devicePixelRatio);

}  // namespace mirvel::panelSymbols
