/*
 * Paints one sidebar row straight from the list model and reports the height that painting needs.
 * paint builds the row's plan anew each time, then draws background, symbol, headline and caption.
 * sizeHint adds up the same paddings, fonts and line spacing, so a change to the vertical layout
 * in one has to be made in the other, or rows get cut off or gain a gap.
 */
#include "library/LibraryRowDelegate.h"

#include "kit/ContinuousRoundedRect.h"
#include "kit/PanelColors.h"
#include "kit/PanelSymbols.h"
#include "library/LibraryCardListModel.h"
#include "library/LibraryRowPlan.h"
#include "library/LibraryStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace mirvel {
namespace {

constexpr QMargins rowPadding(10, 7, 10, 7);
constexpr int iconFrame = 16;
constexpr int iconSize = 13;
constexpr int iconSpacing = 8;
constexpr int lineSpacing = 2;
// Rows sit inside the list with a little air on both sides, like a sidebar's.
constexpr int rowInset = 6;

}  // namespace

void LibraryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The card is read through this model's own card(), so an index from another kind of model, a
    // proxy included, draws nothing.
    const auto* model = qobject_cast<const LibraryCardListModel*>(index.model());
    if (!model) return;
    const LibraryRowPlan plan = LibraryRowPlan::make(model->card(index.row()));
    const QPalette& palette = option.palette;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QRect row = option.rect.adjusted(rowInset, 1, -rowInset, -1);

    // The view uses one painter for many rows, so the pen, font and render hint set here must be
    // undone at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected) {
        const bool active = option.state.testFlag(QStyle::State_Active);
        QColor fill = palette.color(QPalette::Highlight);
        if (!active) fill = panelColors::primary(palette, 0.12);
        paintContinuousRoundedRect(*painter, row, 6, fill, Qt::transparent);
    } else if (option.state.testFlag(QStyle::State_MouseOver)) {
        paintContinuousRoundedRect(*painter, row, 6, panelColors::primary(palette, 0.05), Qt::transparent);
    }
    // This must stay the same condition as the highlight fill above: in an inactive window the
    // fill is only a faint tint, on which the highlighted text colour could be unreadable.
    const bool onHighlight = selected && option.state.testFlag(QStyle::State_Active);
    const QColor primary = onHighlight ? palette.color(QPalette::HighlightedText) : panelColors::primary(palette);
    const QColor secondary = onHighlight ? palette.color(QPalette::HighlightedText) : panelColors::secondary(palette);

    const QRect content = row.marginsRemoved(rowPadding);
    const QFontMetrics headlineMetrics(libraryStyle::rowHeadlineFont());
    const QFontMetrics captionMetrics(libraryStyle::rowCaptionFont());
    // The symbol stands level with the headline's line.
    const QRectF iconRect(content.left(), content.top() + (headlineMetrics.height() - iconFrame) / 2.0, iconFrame, iconFrame);
    panelSymbols::paintCentered(*painter, iconRect, QString::fromStdString(plan.symbol), secondary, iconSize,
                                painter->device()->devicePixelRatioF());

    // Text starts 40 px from the cell's left edge: 6 inset, 10 padding, 16 symbol frame and 8
    // spacing.
    const int textLeft = content.left() + iconFrame + iconSpacing;
    const int textWidth = std::max(0, content.right() - textLeft);
    painter->setPen(primary);
    painter->setFont(libraryStyle::rowHeadlineFont());
    const QRect headlineRect(textLeft, content.top(), textWidth, headlineMetrics.height());
    painter->drawText(headlineRect, Qt::AlignLeft | Qt::AlignVCenter,
                      headlineMetrics.elidedText(QString::fromStdString(plan.headline), Qt::ElideRight, textWidth));
    painter->setPen(secondary);
    painter->setFont(libraryStyle::rowCaptionFont());
    // QRect::bottom() is top + height - 1, hence the + 1: a headline at 8 with height 17 has its
    // bottom at 24, and the caption starts at 27.
    const QRect captionRect(textLeft, headlineRect.bottom() + 1 + lineSpacing, textWidth, captionMetrics.height());
    painter->drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter,
                      captionMetrics.elidedText(QString::fromStdString(plan.caption), Qt::ElideRight, textWidth));
    painter->restore();
}

QSize LibraryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The last 2 is the pixel paint leaves free above and below each row. With line heights of 17
    // and 14 the sum is 7 + 17 + 2 + 14 + 7 + 2 = 49.
    const int height = rowPadding.top() + QFontMetrics(libraryStyle::rowHeadlineFont()).height() + lineSpacing +
                       QFontMetrics(libraryStyle::rowCaptionFont()).height() + rowPadding.bottom() + 2;
    return {option.rect.width(), height};
}

}  // namespace mirvel
