/*
 * Feeds cards to a Qt list view, choosing between a repaint and a reset when new ones arrive, and
 * finds the row of a card by its ID.
 */
#include "library/LibraryCardListModel.h"

#include "library/LibraryRowPlan.h"

#include <algorithm>

namespace mirvel {

void LibraryCardListModel::setCards(std::vector<ScenarioCard> cards) {
    if (cards == cards_) return;
    // Lengths and IDs must match in order: A, B with a changed note repaints, while B, A resets.
    // Two empty lists are equal and have already returned, so the range below has at least one
    // row.
    const bool sameRows = std::equal(cards.begin(), cards.end(), cards_.begin(), cards_.end(),
                                     [](const ScenarioCard& lhs, const ScenarioCard& rhs) { return lhs.id == rhs.id; });
    if (sameRows) {
        cards_ = std::move(cards);
        emit dataChanged(index(0), index(rowCount() - 1));
        return;
    }
    // A reset makes attached views drop their selection and current row.
    beginResetModel();
    cards_ = std::move(cards);
    endResetModel();
}

std::optional<int> LibraryCardListModel::row(const Uuid& cardID) const {
    const auto found = std::find_if(cards_.begin(), cards_.end(), [&](const ScenarioCard& card) { return card.id == cardID; });
    if (found == cards_.end()) return std::nullopt;
    return static_cast<int>(found - cards_.begin());
}

int LibraryCardListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a row has no children.
    return parent.isValid() ? 0 : static_cast<int>(cards_.size());
}

QVariant LibraryCardListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ScenarioCard& shown = card(index.row());
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(shown.headlinePhrase.str());
    case Qt::AccessibleTextRole: {
        const LibraryRowPlan plan = LibraryRowPlan::make(shown);
        return QString::fromStdString(plan.headline + ", " + plan.caption);
    }
    default: return {};
    }
}

}  // namespace mirvel
