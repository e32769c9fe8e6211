#pragma once

// moc cannot read the C++20 library headers that the card records bring in.
#ifndef Q_MOC_RUN
#include "model/ScenarioCard.h"
#endif

#include <QAbstractListModel>

#include <optional>
#include <vector>

namespace mirvel {

// The sidebar's rows: the filtered cards in their order. Each row's texts are made only when the
// row is drawn, so a keystroke in the search costs the filtering and not 200 formatted rows.
class LibraryCardListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Unchanged rows are left alone; new values of the same cards in the same order only
    // repaint, anything else rebuilds the list.
    void setCards(std::vector<ScenarioCard> cards);

    const ScenarioCard& card(int row) const { return cards_.at(static_cast<std::size_t>(row)); }
    std::optional<int> row(const Uuid& cardID) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<ScenarioCard> cards_;
};

}  // namespace mirvel
