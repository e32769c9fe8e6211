#pragma once

class QWidget;

namespace mirvel {

// Keeps the window that hosts the settings at the normal level: a window found kept above
// others (as a floating panel is) is put back among the ordinary windows; one at the normal
// level is left alone.
void keepAtNormalWindowLevel(QWidget* content);

}  // namespace mirvel
