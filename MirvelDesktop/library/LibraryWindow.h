#pragma once

class QWidget;

namespace mirvel {

// Marks the window as the Library's (libraryWindowIdentifier, which the application looks for
// before it opens the Library again) and puts it above normal windows while pinned, among them
// otherwise. A shown window changes in place, without being hidden and shown again.
void applyLibraryWindowConfiguration(QWidget& window, bool isPinned);

}  // namespace mirvel
