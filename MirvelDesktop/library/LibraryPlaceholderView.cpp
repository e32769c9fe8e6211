/*
 * Shows one of two states in a centred column: symbol, title and description, or spinner and
 * title. Both show calls set the presence or text of all four children, so either can follow the
 * other. The getters read the state back from these widgets, with no separate copy to keep in
 * step.
 */
#include "library/LibraryPlaceholderView.h"

#include "kit/PanelColors.h"
#include "kit/PanelLabel.h"
#include "kit/PanelSpinner.h"
#include "kit/PanelSymbolView.h"
#include "kit/PanelVisibility.h"
#include "library/LibraryStyle.h"

#include <QVBoxLayout>

namespace mirvel {

LibraryPlaceholderView::LibraryPlaceholderView(QWidget* parent)
    : QWidget(parent),
      symbol_(new PanelSymbolView(QString(), 36, 44, [](const QPalette& palette) { return panelColors::secondary(palette); }, this)),
      spinner_(new PanelSpinner(this)),
      title_(new PanelLabel(QString(), libraryStyle::placeholderTitleFont(), PanelForeground::primary, this)),
      description_(new PanelLabel(QString(), libraryStyle::placeholderDescriptionFont(), PanelForeground::secondary, this)) {
    title_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    description_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    description_->setSelectable(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(10);
    // Equal stretches above and below centre the group vertically. A hidden widget takes no room
    // in the layout, so the symbol and the spinner can stand in the same place.
    layout->addStretch(1);
    layout->addWidget(symbol_, 0, Qt::AlignHCenter);
    layout->addWidget(spinner_, 0, Qt::AlignHCenter);
    layout->addSpacing(4);
    layout->addWidget(title_);
    layout->addWidget(description_);
    layout->addStretch(1);
}

void LibraryPlaceholderView::showUnavailable(const LibraryWorkspacePlan::Unavailable& plan) {
    symbol_->setSymbol(QString::fromStdString(plan.symbol));
    setPresent(*symbol_, true);
    setPresent(*spinner_, false);
    title_->setText(QString::fromStdString(plan.title));
    description_->setText(QString::fromStdString(plan.description));
    setPresent(*description_, true);
}

void LibraryPlaceholderView::showLoading(const std::string& title) {
    setPresent(*symbol_, false);
    setPresent(*spinner_, true);
    title_->setText(QString::fromStdString(title));
    description_->clear();
    setPresent(*description_, false);
}

QString LibraryPlaceholderView::title() const { return title_->text(); }
QString LibraryPlaceholderView::description() const { return description_->text(); }
// showLoading hides the symbol but leaves its last name set, so the loading state is checked
// first.
QString LibraryPlaceholderView::symbol() const { return isLoading() ? QString() : symbol_->symbol(); }
// isHidden reads the spinner's own flag, so the answer holds even while this page or its window is
// off screen.
bool LibraryPlaceholderView::isLoading() const { return !spinner_->isHidden(); }

}  // namespace mirvel
