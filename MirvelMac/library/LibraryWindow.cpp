#include "library/LibraryWindow.h"

#include "environment/LibraryWindowIdentifier.h"

#include <QWidget>
#include <QWindow>

namespace mirvel {

void applyLibraryWindowConfiguration(QWidget& window, bool isPinned) {
    window.setObjectName(QString::fromLatin1(libraryWindowIdentifier));
    Qt::WindowFlags flags = window.windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == isPinned) return;
    flags.setFlag(Qt::WindowStaysOnTopHint, isPinned);
    // The widget's own setter would recreate a shown window and hide it; the native window
    // takes the new stacking state in place.
    if (QWindow* handle = window.windowHandle()) {
        window.overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        window.setWindowFlags(flags);
    }
}

}  // namespace mirvel
