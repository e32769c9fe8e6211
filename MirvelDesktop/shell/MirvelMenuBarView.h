#pragma once

#include <QString>

#include <functional>
#include <vector>

class QMenu;

namespace mirvel {

class MirvelAppDelegate;

// One entry of the tray menu; an entry without a text is a divider.
struct MenuBarItem {
    QString text;
    // The name of the symbol in resources/icons.
    QString symbol;
    bool enabled = true;
    std::function<void()> action;
};

// The tray menu: Quick Assist, Open Library, Settings..., Check for Updates..., a divider and
// Quit Mirvel. The entries are worked out anew each time the menu is about to show, so the
// update entry follows whether a check is possible at that moment.
class MirvelMenuBarView {
public:
    explicit MirvelMenuBarView(MirvelAppDelegate& appDelegate) : appDelegate_(&appDelegate) {}

    std::vector<MenuBarItem> items() const;
    // Replaces the menu's actions with the entries, their symbols in the menu's text colour.
    void fill(QMenu& menu) const;

private:
    MirvelAppDelegate* appDelegate_;
};

}  // namespace mirvel
