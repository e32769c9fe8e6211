#pragma once

// moc cannot read the C++20 library headers that the plans bring in.
#ifndef Q_MOC_RUN
#include "library/LibraryWorkspacePlan.h"
#endif

#include <QWidget>

class QLineEdit;
class QListView;
class QStackedWidget;

namespace mirvel {

class LibraryCardListModel;
class LibraryPlaceholderView;
class LibraryWorkspaceController;

// The Library's sidebar: the search field over the card list, or the state that stands in its
// place (loading, a failed load, no results, no cards). Typing filters at once; picking a row
// selects its card; a row's context menu offers to delete that card.
class LibrarySidebarView final : public QWidget {
    Q_OBJECT

public:
    explicit LibrarySidebarView(LibraryWorkspaceController& controller, QWidget* parent = nullptr);

    void render(const LibraryWorkspacePlan::Sidebar& plan, const std::string& searchText);

    QLineEdit& searchField() const { return *searchField_; }
    QListView& list() const { return *list_; }
    LibraryPlaceholderView& placeholder() const { return *placeholder_; }
    bool isShowingList() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void selectionChanged();
    // The card at the top of a list the user scrolled down.
    std::optional<Uuid> topVisibleCardID() const;
    void keepAtTop(const std::optional<Uuid>& cardID);
    void showContextMenu(const QPoint& position);
    void updateSearchIcon();

    LibraryWorkspaceController& controller_;
    QLineEdit* searchField_;
    QStackedWidget* stack_;
    LibraryPlaceholderView* placeholder_;
    QListView* list_;
    LibraryCardListModel* cards_;
    bool isRendering_ = false;
    // The selection whose row was last brought into view.
    std::optional<Uuid> scrolledToCardID_;
};

}  // namespace mirvel
