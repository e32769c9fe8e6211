/*
 * Builds the fixed frame of header, divider and scroll area once, then fits the scrolling column
 * to each content plan. apply() handles the summary, the notice and the body in turn, and each
 * step compares the new part with what is shown and returns early when they are equal. The column
 * keeps the order summary, notice, body, with a stretch as its last item, and the insert positions
 * rely on that order. Widgets that are replaced are hidden at once and deleted later.
 */
#include "panel/views/AssistPanelView.h"

#include "kit/AssistPanelQuotedSourceTextBlock.h"
#include "kit/ContinuousRoundedRect.h"
#include "kit/PanelColors.h"
#include "kit/PanelDivider.h"
#include "kit/PanelIconButton.h"
#include "kit/PanelLabel.h"
#include "kit/PanelVisibility.h"
#include "panel/views/AssistAnswerView.h"
#include "panel/views/MessageCard.h"
#include "panel/views/ModelConfigurationPromptSection.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mirvel {
namespace {

constexpr int columnPadding = 20;

// The buttons come without a parent; adding them to the row makes the header their owner.
QWidget* makeHeader(PanelIconButton* close, PanelIconButton* pin, QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(18, 9, 18, 9);
    row->setSpacing(8);
    row->addWidget(close, 0, Qt::AlignVCenter);
    row->addWidget(pin, 0, Qt::AlignVCenter);
    auto* name = new PanelLabel("Mirvel", panelFont(13, QFont::DemiBold), PanelForeground::primary, header);
    name->setWordWrap(false);
    row->addWidget(name, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return header;
}

}  // namespace

// The buttons copy their callbacks from actions_, not from the moved-from parameter, which works
// because actions_ is declared before them.
AssistPanelView::AssistPanelView(qreal panelCornerRadius, Actions actions, QWidget* parent)
    : QWidget(parent),
      panelCornerRadius_(panelCornerRadius),
      actions_(std::move(actions)),
      closeButton_(new PanelIconButton("xmark", "Close panel", actions_.onClose)),
      pinButton_(new PanelIconButton("pin", "Pin panel", actions_.onTogglePin)),
      scrollArea_(new QScrollArea(this)),
      column_(new QVBoxLayout) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(makeHeader(closeButton_, pinButton_, this));
    stack->addWidget(new PanelDivider(0.12, this));

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    column_->setParent(nullptr);
    content->setLayout(column_);
    column_->setContentsMargins(columnPadding, columnPadding, columnPadding, columnPadding);
    column_->setSpacing(20);
    // Must stay the last item: replaceBody() inserts just before it.
    column_->addStretch(1);
    scrollArea_->setWidget(content);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hides the bar only; the content can still be scrolled, for example with the wheel.
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setAutoFillBackground(false);
    // Content, scroll area and viewport all leave their background unfilled, so the one painted in
    // paintEvent() shows through.
    scrollArea_->viewport()->setAutoFillBackground(false);
    stack->addWidget(scrollArea_, 1);
}

void AssistPanelView::setPinned(bool pinned) {
    pinButton_->setSymbol(pinned ? "pin.fill" : "pin", pinned ? "Unpin panel" : "Pin panel");
}

void AssistPanelView::apply(const AssistPanelContentPlan& plan) {
    // The summary goes first because applyNotice() looks up its position in the column.
    applySummary(plan.selectionSummary);
    applyNotice(plan.replacementNotice);
    applyBody(plan.body);
}

void AssistPanelView::applyNotice(const std::optional<MessageCardPlan>& notice) {
    // A card is not updated but replaced when its plan differs; an equal plan keeps the card on
    // show.
    if (notice_ && (!notice || notice_->plan() != *notice)) {
        notice_->hide();
        notice_->deleteLater();
        notice_ = nullptr;
    }
    if (!notice || notice_) return;
    // With a summary block at index 0 the notice goes to 1, otherwise to 0. A hidden block still
    // holds its place in the column.
    notice_ = new MessageCard(*notice);
    // Under the quoted selection, above the body.
    column_->insertWidget(summary_ ? column_->indexOf(summary_) + 1 : 0, notice_);
}

void AssistPanelView::applySummary(const std::optional<std::string>& summary) {
    if (summary == shownSummary_) return;
    shownSummary_ = summary;
    if (summary && !summary_) {
        summary_ = new AssistPanelQuotedSourceTextBlock(QString::fromStdString(*summary));
        column_->insertWidget(0, summary_);
        return;
    }
    // Once created, the block is kept for later summaries, even while a plan has none.
    if (summary_) {
        setPresent(*summary_, summary.has_value());
        if (summary) summary_->showText(QString::fromStdString(*summary));
    }
}

void AssistPanelView::applyBody(const AssistPanelContentPlan::Body& body) {
    if (shownBody_ == body) return;
    // Must be worked out before shownBody_ is overwritten on the next line.
    const bool sameKind = shownBody_ && shownBody_->index() == body.index();
    shownBody_ = body;
    if (const auto* answer = std::get_if<AssistAnswerPlan>(&body)) {
        // An answer is updated in place, from its first streamed field to its finished form.
        if (!sameKind) {
            replaceBody(new AssistAnswerView({actions_.onSelectRewriteSuggestion, actions_.onSave}));
        }
        // The cast holds because body_ is an AssistAnswerView whenever the shown kind is an
        // answer: it was either just created or kept from the last plan.
        static_cast<AssistAnswerView*>(body_)->apply(*answer);
    } else if (const auto* message = std::get_if<MessageCardPlan>(&body)) {
        // Unlike an answer, a changed message gets a new card even when the kind stays the same.
        replaceBody(new MessageCard(*message));
    } else if (!sameKind) {
        replaceBody(new ModelConfigurationPromptSection(actions_.onOpenSettings));
    }
}

void AssistPanelView::replaceBody(QWidget* body) {
    if (body_) {
        // The old body may hold the button whose click led here: it goes afterwards.
        body_->hide();
        body_->deleteLater();
    }
    body_ = body;
    // Above the stretch that keeps the column at the top.
    column_->insertWidget(column_->count() - 1, body_);
}

void AssistPanelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF shape = rect();
    // A tinted fill in place of the blur material, a sheen fading out towards the middle, and a
    // light inner border.
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.97f);
    paintContinuousRoundedRect(painter, shape, panelCornerRadius_, fill, Qt::transparent);
    // The gradient ends at half the height: in a panel 600 high the sheen is gone at y = 300, and
    // below that it stays transparent.
    QLinearGradient sheen(shape.topLeft(), QPointF(shape.left(), shape.center().y()));
    const qreal sheenOpacity = panelColors::isDark(palette()) ? 0.06 : 0.22;
    sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, static_cast<float>(sheenOpacity)));
    sheen.setColorAt(1, Qt::transparent);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(shape, panelCornerRadius_), sheen);
    const qreal borderOpacity = panelColors::isDark(palette()) ? 0.12 : 0.55;
    // Painted last, so that neither the fill nor the sheen covers the border.
    paintContinuousRoundedRect(painter, shape, panelCornerRadius_, Qt::transparent,
                               QColor::fromRgbF(1, 1, 1, static_cast<float>(borderOpacity)));
}

}  // namespace mirvel
