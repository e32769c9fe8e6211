#pragma once

// moc cannot read the C++20 library headers that the plans bring in.
#ifndef Q_MOC_RUN
#include "library/LibraryWorkspacePlan.h"
#endif

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QMessageBox;
class QStackedWidget;
class QToolBar;

namespace mirvel {

class LibraryPlaceholderView;
class LibrarySidebarView;
class LibraryWorkspaceController;
class LibraryBrowserModel;
class LibraryDetailView;

// The Library window's content: the searchable sidebar beside the selected card, the toolbar
// (Delete Card, Pin, Quick Assist, Refresh), the confirmation before a delete, the question
// before the window closes on unsaved notes and the alert for a failure while cards are listed. It draws the model and drives it; it never touches the card
// store. Every change of the model or of its own state is drawn once, on the next turn of the
// event loop.
class LibraryWorkspaceView final : public QWidget {
    Q_OBJECT

public:
    // The model must outlive the view.
    LibraryWorkspaceView(LibraryBrowserModel& model, std::function<void()> openAssistantPanel, bool isPinned,
                            std::function<void()> togglePin, QWidget* parent = nullptr);

    // The window root's pin state after a toggle.
    void setPinned(bool isPinned);

    LibraryWorkspaceController& controller() const { return *controller_; }
    LibraryWorkspacePlan plan() const;

    LibrarySidebarView& sidebar() const { return *sidebar_; }
    // The shown card's view, when a card is selected.
    LibraryDetailView* detailView() const;
    LibraryPlaceholderView& detailPlaceholder() const { return *detailPlaceholder_; }
    QToolBar& toolbar() const { return *toolbar_; }
    QAction& deleteAction() const { return *deleteAction_; }
    QAction& pinAction() const { return *pinAction_; }
    QAction& quickAssistAction() const { return *quickAssistAction_; }
    QAction& refreshAction() const { return *refreshAction_; }
    QMessageBox* deletionConfirmation() const;
    QMessageBox* errorAlert() const;
    QMessageBox* closeConfirmation() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QToolBar* buildToolbar();
    void scheduleRender();
    void render();
    void renderDetail(const LibraryWorkspacePlan& plan);
    void renderToolbar(const LibraryWorkspacePlan::Toolbar& plan);
    void renderAlerts(const LibraryWorkspacePlan& plan);
    void updateToolbarIcons();

    LibraryBrowserModel& model_;
    LibraryWorkspaceController* controller_;
    QToolBar* toolbar_ = nullptr;
    QAction* deleteAction_ = nullptr;
    QAction* pinAction_ = nullptr;
    QAction* quickAssistAction_ = nullptr;
    QAction* refreshAction_ = nullptr;
    std::string pinSymbol_;
    LibrarySidebarView* sidebar_ = nullptr;
    QStackedWidget* detailColumn_ = nullptr;
    LibraryPlaceholderView* detailPlaceholder_ = nullptr;
    QPointer<LibraryDetailView> detailView_;
    QPointer<QMessageBox> deletionConfirmation_;
    QPointer<QMessageBox> errorAlert_;
    QPointer<QMessageBox> closeConfirmation_;
    bool isRenderPending_ = false;
};

}  // namespace mirvel
