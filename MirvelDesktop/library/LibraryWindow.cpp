/*
 * Tags a window with the Library's object name and hands its pin state to the stacking helper.
 */
#include "library/LibraryWindow.h"

#include "environment/LibraryWindowIdentifier.h"
#include "kit/WindowStacking.h"

#include <QWidget>

namespace mirvel {

void applyLibraryWindowConfiguration(QWidget& window, bool isPinned) {
    window.setObjectName(QString::fromLatin1(libraryWindowIdentifier));
    setKeptAbove(window, isPinned);
}

}  // namespace mirvel
