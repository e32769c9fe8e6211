#pragma once

#include <QColor>
#include <QPalette>

#include <functional>

namespace mirvel {

// A colour worked out from the palette each time it is drawn, so a theme switch recolours it.
using PanelTint = std::function<QColor(const QPalette&)>;

}  // namespace mirvel
