/*
 * Shows the search field above either the card list or a placeholder, and passes typing, selection
 * and delete requests on to the controller and its model. State comes back through render, which
 * makes the widgets match the plan. isRendering_ is set for that whole call, so selection signals
 * caused by the refresh are not taken for the user's choice. The search text needs no such flag,
 * because textEdited is not emitted for text set by code.
 */
#include "library/LibrarySidebarView.h"

#include "kit/PanelColors.h"
#include "kit/PanelSymbols.h"
#include "kit/PanelTextStyle.h"
#include "library/LibraryBrowserModel.h"
#include "library/LibraryCardListModel.h"
#include "library/LibraryPlaceholderView.h"
#include "library/LibraryRowDelegate.h"
#include "library/LibraryWorkspaceController.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace mirvel {

LibrarySidebarView::LibrarySidebarView(LibraryWorkspaceController& controller, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      searchField_(new QLineEdit(this)),
      stack_(new QStackedWidget(this)),
      placeholder_(new LibraryPlaceholderView(stack_)),
      list_(new QListView(stack_)),
      cards_(new LibraryCardListModel(this)) {
    const QString searchPrompt = QStringLiteral("Search Library");
    searchField_->setPlaceholderText(searchPrompt);
    // Screen readers name a field by its accessible name, never by its prompt; the buttons in the
    // field show only a symbol, and their texts become their names and tooltips.
    searchField_->setAccessibleName(searchPrompt);
    searchField_->setClearButtonEnabled(true);
    // Qt makes this action inside setClearButtonEnabled, under an internal object name. If the
    // name is not found, the button still works and only lacks this text.
    if (auto* clear = searchField_->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"))) {
        clear->setText(QStringLiteral("Clear search"));
    }
    searchField_->setFont(panelFont(13, QFont::Normal));
    auto* searchSymbol = new QAction(searchPrompt, searchField_);
    connect(searchSymbol, &QAction::triggered, searchField_, [field = searchField_] { field->setFocus(Qt::OtherFocusReason); });
    searchField_->addAction(searchSymbol, QLineEdit::LeadingPosition);
    // Has to come after addAction, because it takes the symbol's action as the first in the
    // field's actions().
    updateSearchIcon();
    connect(searchField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { controller_.model().setSearchText(text.toStdString()); });

    list_->setModel(cards_);
    list_->setAccessibleName(QStringLiteral("Saved cards"));
    list_->setItemDelegate(new LibraryRowDelegate(list_));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setFrameShape(QFrame::NoFrame);
    // Holds because the delegate's height depends on its fonts and paddings alone, not on the
    // card; rows of differing height would be laid out wrongly.
    list_->setUniformItemSizes(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setMouseTracking(true);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->viewport()->setAutoFillBackground(false);
    // setModel creates the selection model, so this connection has to follow it, and setting
    // another model would leave it on the old one.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &LibrarySidebarView::selectionChanged);
    connect(list_, &QListView::customContextMenuRequested, this, &LibrarySidebarView::showContextMenu);

    // A stacked widget starts on the first page added, so the placeholder is current until render
    // picks the list.
    stack_->addWidget(placeholder_);
    stack_->addWidget(list_);

    auto* layout = new QVBoxLayout(this);
    // The right margin is 0 so that the list and its scroll bar reach the edge; the search row
    // brings its own 10 px instead.
    layout->setContentsMargins(10, 10, 0, 6);
    layout->setSpacing(8);
    auto* searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(0, 0, 10, 0);
    searchRow->addWidget(searchField_);
    layout->addLayout(searchRow);
    layout->addWidget(stack_, 1);
}

void LibrarySidebarView::render(const LibraryWorkspacePlan::Sidebar& plan, const std::string& searchText) {
    isRendering_ = true;
    const QString search = QString::fromStdString(searchText);
    // Setting equal text again would move the cursor to the end while the user types in the
    // middle.
    if (searchField_->text() != search) searchField_->setText(search);
    using State = LibraryWorkspacePlan::Sidebar::State;
    if (plan.state == State::list) {
        // Read before the cards are replaced, since afterwards the same position may hold another
        // card.
        const std::optional<Uuid> topCard = topVisibleCardID();
        cards_->setCards(plan.listedCards);
        keepAtTop(topCard);
        const std::optional<int> selectedRow = plan.selectedCardID ? cards_->row(*plan.selectedCardID) : std::nullopt;
        if (selectedRow) {
            const QModelIndex index = cards_->index(*selectedRow);
            if (!list_->selectionModel()->isSelected(index)) {
                // The list would scroll to a new current row by itself; that is decided below.
                list_->setAutoScroll(false);
                list_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
                // The current index is where arrow keys start from, so it follows the selection;
                // NoUpdate leaves the selection just made as it is.
                list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
                list_->setAutoScroll(true);
            }
            // Only a new selection brings its row into view: a reload, a card saved elsewhere or
            // the window coming back leave the list where the user scrolled it.
            if (plan.selectedCardID != scrolledToCardID_) list_->scrollTo(index);
        } else {
            // The selected card is not among the listed ones, or there is none. The model keeps
            // its choice, because selectionChanged returns early during a render.
            list_->selectionModel()->clearSelection();
        }
        // Recorded even when the card is not listed, so a selected card that a search hid does not
        // pull the list to itself when it returns.
        scrolledToCardID_ = plan.selectedCardID;
        stack_->setCurrentWidget(list_);
    } else {
        cards_->setCards({});
        // Forgotten here so that the next list brings the selected row into view again.
        scrolledToCardID_.reset();
        if (plan.state == State::loading) {
            placeholder_->showLoading(plan.loadingTitle);
        } else if (plan.unavailable) {
            placeholder_->showUnavailable(*plan.unavailable);
        }
        stack_->setCurrentWidget(placeholder_);
    }
    isRendering_ = false;
}

bool LibrarySidebarView::isShowingList() const { return stack_->currentWidget() == list_; }

// At the very top the list stays at the top, where a newly saved card shows.
std::optional<Uuid> LibrarySidebarView::topVisibleCardID() const {
    if (list_->verticalScrollBar()->value() == list_->verticalScrollBar()->minimum()) return std::nullopt;
    const QModelIndex top = list_->indexAt(QPoint(0, 0));
    if (!top.isValid()) return std::nullopt;
    return cards_->card(top.row()).id;
}

// Rows added or removed above the user's place shift it no further than the card they looked at.
void LibrarySidebarView::keepAtTop(const std::optional<Uuid>& cardID) {
    if (!cardID) return;
    const std::optional<int> row = cards_->row(*cardID);
    // If the card at the top was in row 5 and two cards came in above it, its row is now 7, and
    // the list scrolls until row 7 is at the top. A card that has gone leaves the list where it
    // is.
    if (!row || list_->indexAt(QPoint(0, 0)).row() == *row) return;
    list_->scrollTo(cards_->index(*row), QAbstractItemView::PositionAtTop);
}

void LibrarySidebarView::selectionChanged() {
    if (isRendering_) return;
    const QModelIndexList selected = list_->selectionModel()->selectedIndexes();
    controller_.model().setSelectedCardID(selected.isEmpty() ? std::nullopt
                                                             : std::optional(cards_->card(selected.front().row()).id));
}

void LibrarySidebarView::showContextMenu(const QPoint& position) {
    const QModelIndex index = list_->indexAt(position);
    if (!index.isValid()) return;
    // A copy, not a reference: exec below runs its own event loop, in which the list can be
    // refreshed and the row come to hold another card.
    const ScenarioCard card = cards_->card(index.row());
    QMenu menu(this);
    QAction* remove = menu.addAction(panelSymbols::buttonIcon(QStringLiteral("trash"), palette(), 16, devicePixelRatioF()),
                                     QStringLiteral("Delete Card"));
    // The position is in viewport coordinates, so the viewport maps it. exec returns null when the
    // menu is dismissed, which never equals the action.
    if (menu.exec(list_->viewport()->mapToGlobal(position)) == remove) controller_.requestDeletion(card);
}

void LibrarySidebarView::updateSearchIcon() {
    const QColor tint = panelColors::secondary(palette());
    searchField_->actions().front()->setIcon(
        QIcon(panelSymbols::pixmap(QStringLiteral("magnifyingglass"), tint, 14, devicePixelRatioF())));
}

// The symbol is a pixmap with its colour drawn in, so it has to be made again when the palette
// changes.
void LibrarySidebarView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) updateSearchIcon();
}

}  // namespace mirvel
