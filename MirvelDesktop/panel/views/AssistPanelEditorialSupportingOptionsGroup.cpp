/*
 * Stacks a title label over an initially empty column, which callers fill through rows() and space
 * with setContentSpacing().
 */
#include "panel/views/AssistPanelEditorialSupportingOptionsGroup.h"

#include "kit/PanelLabel.h"

#include <QVBoxLayout>

namespace mirvel {

AssistPanelEditorialSupportingOptionsGroup::AssistPanelEditorialSupportingOptionsGroup(const QString& title,
                                                                                       QWidget* parent)
    : QWidget(parent),
      title_(new PanelLabel(title, AssistPanelTextTier::meta, PanelForeground::secondary, this)),
      rows_(new QVBoxLayout) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(title_);
    rows_->setContentsMargins(0, 0, 0, 0);
    // From here the outer column owns rows_, which was created without a parent.
    column->addLayout(rows_);
}

void AssistPanelEditorialSupportingOptionsGroup::setTitle(const QString& title) {
    if (title_->text() != title) title_->setText(title);
}

QString AssistPanelEditorialSupportingOptionsGroup::title() const { return title_->text(); }

// Changes the gap between rows only; the 8 between title and rows stays.
void AssistPanelEditorialSupportingOptionsGroup::setContentSpacing(int spacing) { rows_->setSpacing(spacing); }

}  // namespace mirvel
