#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace mirvel {

// A symbol of the compiled-in icons (":/icons/<name>.svg", drawn in black) in one colour, at
// `size` logical pixels for the given device pixel ratio. Empty when there is no such icon.
QPixmap settingsSymbol(const QString& name, const QColor& colour, int size, qreal devicePixelRatio);

}  // namespace mirvel
