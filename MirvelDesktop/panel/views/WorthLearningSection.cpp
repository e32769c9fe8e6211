#include "panel/views/WorthLearningSection.h"

#include "kit/PanelLabel.h"

#include <QVBoxLayout>

namespace mirvel {

WorthLearningSection::WorthLearningSection(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new PanelLabel("Worth Learning", AssistPanelTextTier::meta, PanelForeground::secondary, this));
}

void WorthLearningSection::setContent(QWidget* content) {
    if (content_ == content) return;
    if (content_) {
        // The old content may be the sender of the event being handled: it goes afterwards.
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    if (content_) layout()->addWidget(content_);
}

}  // namespace mirvel
