#pragma once

#include <QStyledItemDelegate>

namespace mirvel {

// Draws a sidebar row from its plan: the kind's symbol at the top left, the headline on one
// line in medium weight and the caption line below it, both cut off with an ellipsis when long.
class LibraryRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace mirvel
