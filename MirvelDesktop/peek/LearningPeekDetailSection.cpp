/*
 * Builds the title and the text once, in the constructor, and stacks them 6 pixels apart without
 * outer margins, so the space around a note is left to whatever holds it. The title stays on one
 * line, while the text wraps.
 */
#include "peek/LearningPeekDetailSection.h"

#include "kit/AssistPanelParagraphText.h"
#include "kit/PanelLabel.h"
#include "peek/LearningPeekText.h"
#include "peek/LearningPeekTextStyles.h"

#include <QVBoxLayout>

namespace mirvel {

LearningPeekDetailSection::LearningPeekDetailSection(const std::string& title, const std::string& text, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    title_ = makeLearningPeekTitle(title, learningPeekTextStyles::detailTitle(), PanelForeground::secondary, false, this);
    text_ = makeLearningPeekText(text, learningPeekTextStyles::detailText(), PanelForeground::secondary, this);
    column->addWidget(title_);
    column->addWidget(text_);
}

}  // namespace mirvel
