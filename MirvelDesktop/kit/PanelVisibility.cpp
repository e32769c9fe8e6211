/*
 * Hides a widget, shows it within its parent, or, without a parent, clears its explicit show/hide
 * mark.
 */
#include "kit/PanelVisibility.h"

#include <QWidget>

namespace mirvel {

void setPresent(QWidget& widget, bool present) {
    if (!present) {
        widget.hide();
    } else if (widget.parentWidget() != nullptr) {
        widget.show();
    } else {
        widget.setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    }
}

}  // namespace mirvel
