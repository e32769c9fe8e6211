/*
 * Puts a title over a message in the column inherited from the surface, with the look deciding how
 * the title is set.
 */
#include "peek/LearningPeekMessageView.h"

#include "kit/AssistPanelParagraphText.h"
#include "kit/PanelLabel.h"
#include "peek/LearningPeekText.h"
#include "peek/LearningPeekTextStyles.h"

#include <QVBoxLayout>

namespace mirvel {

LearningPeekMessageView::LearningPeekMessageView(const std::string& title, const std::string& message, Look look,
                                                 QWidget* parent)
    : LearningPeekSurface(parent) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(contentPadding);
    column->setSpacing(12);
    // One flag settles both the title's style and its wrapping: 22 pixels and wrapping for the
    // empty store, 18 pixels on one line for a failure.
    const bool empty = look == Look::emptyStore;
    title_ = makeLearningPeekTitle(title, empty ? learningPeekTextStyles::emptyTitle() : learningPeekTextStyles::messageTitle(),
                                   PanelForeground::primary, empty, this);
    message_ = makeLearningPeekText(message, learningPeekTextStyles::messageText(), PanelForeground::secondary, this);
    column->addWidget(title_);
    column->addWidget(message_);
    content()->addLayout(column);
    // Absorbs the height the texts leave over, so they stay together at the top.
    content()->addStretch();
}

}  // namespace mirvel
