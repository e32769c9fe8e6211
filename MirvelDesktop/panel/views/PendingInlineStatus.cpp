/*
 * Lays out a spinner and a label in one row. The label is kept as a member so that its text can
 * change while the spinner stays in place.
 */
#include "panel/views/PendingInlineStatus.h"

#include "kit/PanelLabel.h"
#include "kit/PanelSpinner.h"

#include <QHBoxLayout>

namespace mirvel {

PendingInlineStatus::PendingInlineStatus(const QString& label, QWidget* parent)
    : QWidget(parent), label_(new PanelLabel(label, AssistPanelTextTier::body, PanelForeground::secondary, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    row->addWidget(new PanelSpinner(this), 0, Qt::AlignVCenter);
    // The stretch gives the label all the width the spinner leaves.
    row->addWidget(label_, 1, Qt::AlignVCenter);
}

// An unchanged text is not set again, so repeated updates during streaming cost only the
// comparison.
void PendingInlineStatus::setLabel(const QString& label) {
    if (label_->text() != label) label_->setText(label);
}

QString PendingInlineStatus::label() const { return label_->text(); }

}  // namespace mirvel
