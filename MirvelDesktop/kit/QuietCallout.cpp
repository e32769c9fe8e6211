/*
 * Builds a message card once, in its constructor: the badge on the left, and on the right a column
 * with the title above the caller's content.
 */
#include "kit/QuietCallout.h"

#include "kit/PanelLabel.h"
#include "kit/PanelSymbolView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mirvel {

QuietCallout::QuietCallout(const QString& symbol, PanelTint accent, const QString& title, QWidget* content,
                           QWidget* parent)
    : QuietInsetFrame(20, 18, parent),
      symbol_(new PanelSymbolView(symbol, 13, 28, std::move(accent), this)),
      title_(new PanelLabel(title, AssistPanelTextTier::meta, PanelForeground::primary, this)),
      content_(content) {
    symbol_->setBadge({.cornerRadius = 10, .fillOpacity = 0.1});

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(symbol_, 0, Qt::AlignTop);

    auto* column = new QWidget(this);
    // Set on the column so that content without a font of its own inherits it.
    column->setFont(panelTextStyle(AssistPanelTextTier::body).font);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(title_);
    // Adding the content to this layout makes the column its parent, which then owns and deletes
    // it.
    stack->addWidget(content_);
    row->addWidget(column, 1);
    // The constructor's content parameter hides the base class's method of that name, so this-> is
    // needed.
    this->content()->addLayout(row);
}

}  // namespace mirvel
