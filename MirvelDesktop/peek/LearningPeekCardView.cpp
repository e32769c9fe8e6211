/*
 * Builds the widgets of one card from a finished plan, once, during construction. buildColumn()
 * fills column_ from top to bottom with what the plan holds; which examples and notes appear has
 * been decided there already. The constructor then puts the column into a scroll area or straight
 * into the surface's content. The toggle callback goes to the expand button, and nothing here
 * rebuilds the card when it is used.
 */
#include "peek/LearningPeekCardView.h"

#include "kit/AssistPanelParagraphText.h"
#include "kit/PanelDivider.h"
#include "kit/PanelHeadlineText.h"
#include "peek/LearningPeekDetailSection.h"
#include "peek/LearningPeekExampleRow.h"
#include "peek/LearningPeekExpandButton.h"
#include "peek/LearningPeekText.h"
#include "peek/LearningPeekTextStyles.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mirvel {
namespace {

constexpr int columnSpacing = 12;
constexpr int exampleSpacing = 8;
constexpr int footerTopPadding = 4;
// A separator line with a faint overlay of the text colour.
constexpr qreal dividerOpacity = 0.14;

}  // namespace

LearningPeekCardView::LearningPeekCardView(LearningPeekCardPlan plan, std::function<void()> onToggleExpansion,
                                           bool usesExpandedScrollContainer, QWidget* parent)
    : LearningPeekSurface(parent), plan_(std::move(plan)), column_(new QWidget) {
    // The column is filled while it has no parent; each branch below then gives it an owner.
    // buildColumn() reads plan_, as the constructor's parameter has been moved from.
    buildColumn(onToggleExpansion);
    // Both conditions are needed: a collapsed card is laid out directly even if a scroll container
    // is asked for, and so is an expanded one when none is.
    if (plan_.isExpanded && usesExpandedScrollContainer) {
        scrollArea_ = new QScrollArea(this);
        scrollArea_->setFrameShape(QFrame::NoFrame);
        scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The column follows the viewport's width, so the texts wrap to it, while its height may
        // exceed the viewport and be scrolled by wheel although the bars are off.
        scrollArea_->setWidgetResizable(true);
        scrollArea_->viewport()->setAutoFillBackground(false);
        // This hands the column to the scroll area and also turns on its background fill, so the
        // fill has to be switched off after this call, not before.
        scrollArea_->setWidget(column_);
        // The scroll area fills its widget's background; the card keeps the surface's.
        column_->setAutoFillBackground(false);
        content()->addWidget(scrollArea_);
    } else {
        column_->setParent(this);
        content()->addWidget(column_);
        // The stretch takes up spare height and keeps the column at the top.
        content()->addStretch();
    }
}

void LearningPeekCardView::buildColumn(const std::function<void()>& onToggleExpansion) {
    auto* column = new QVBoxLayout(column_);
    column->setContentsMargins(contentPadding);
    column->setSpacing(columnSpacing);

    auto* headline = new PanelHeadlineText(QString::fromStdString(plan_.headline), learningPeekTextStyles::headline().font,
                                           PanelForeground::primary, column_);
    headline->setSelectable(false);
    column->addWidget(headline);
    column->addWidget(
        makeLearningPeekText(plan_.explanation, learningPeekTextStyles::explanation(), PanelForeground::primary, column_));

    // Each divider is added together with the block below it, so a card without examples gets no
    // stray line here.
    if (!plan_.visibleExamples.empty()) {
        column->addWidget(new PanelDivider(dividerOpacity, column_));
        auto* examples = new QVBoxLayout;
        examples->setSpacing(exampleSpacing);
        for (const std::string& example : plan_.visibleExamples) examples->addWidget(new LearningPeekExampleRow(example, column_));
        column->addLayout(examples);
    }

    // Present only in an expanded plan. The usage note, the tone note and the saved caption each
    // get their own divider above them.
    if (plan_.details) {
        column->addWidget(new PanelDivider(dividerOpacity, column_));
        column->addWidget(new LearningPeekDetailSection(plan_.details->usageTitle, plan_.details->usageNote, column_));
        column->addWidget(new PanelDivider(dividerOpacity, column_));
        column->addWidget(new LearningPeekDetailSection(plan_.details->toneTitle, plan_.details->toneNote, column_));
        column->addWidget(new PanelDivider(dividerOpacity, column_));
        column->addWidget(makeLearningPeekText(plan_.details->savedCaption, learningPeekTextStyles::savedCaption(),
                                               PanelForeground::secondary, column_));
    }

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, footerTopPadding, 0, 0);
    // A stretch before the button pushes it to the trailing edge.
    footer->addStretch();
    expandButton_ = new LearningPeekExpandButton(QString::fromStdString(plan_.expandTitle),
                                                 QString::fromStdString(plan_.expandSymbol), onToggleExpansion, column_);
    footer->addWidget(expandButton_);
    column->addLayout(footer);
}

}  // namespace mirvel
