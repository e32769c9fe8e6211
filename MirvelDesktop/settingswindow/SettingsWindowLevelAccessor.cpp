/*
 * Takes the window around the given widget out of the kept-above state, ignoring null.
 */
#include "settingswindow/SettingsWindowLevelAccessor.h"

#include "kit/WindowStacking.h"

#include <QWidget>

namespace mirvel {

void keepAtNormalWindowLevel(QWidget* content) {
    if (content == nullptr) return;
    setKeptAbove(*content->window(), false);
}

}  // namespace mirvel
