#include "settingswindow/SettingsWindowLevelAccessor.h"

#include <QWidget>

namespace mirvel {

void keepAtNormalWindowLevel(QWidget* content) {
    if (content == nullptr) return;
    QWidget* window = content->window();
    if (!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return;
    // Changing a window's flags hides it; a shown window is shown again at its place.
    const bool wasVisible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (wasVisible) window->show();
}

}  // namespace mirvel
