/*
 * Holds one child at most: the paragraphs of a ready text or the status of a pending one. apply()
 * deletes the other kind before it creates or updates its own, so text_ and pending_ are not both
 * set. The look is given to the paragraph widget when it is created, which is why setLook() has to
 * rebuild a text already shown.
 */
#include "panel/views/StreamingTextContentView.h"

#include "kit/AssistPanelParagraphText.h"
#include "panel/views/PendingInlineStatus.h"

#include <QVBoxLayout>

namespace mirvel {
namespace {

constexpr int paragraphSpacing = 12;

}  // namespace

StreamingTextContentView::Look StreamingTextContentView::tierLook(AssistPanelTextTier tier, PanelForeground foreground) {
    return {panelTextStyle(tier), foreground};
}

StreamingTextContentView::Look StreamingTextContentView::sourceLook() {
    return {panelSourceTextStyle(), PanelForeground::primary};
}

StreamingTextContentView::StreamingTextContentView(Look look, QWidget* parent) : QWidget(parent), look_(look) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

void StreamingTextContentView::apply(const StreamingAssistTextState& state, const QString& pendingLabel) {
    // One child at a time: the text once ready, the status while pending. Each is updated in
    // place; the switch between them happens once per field.
    if (state.isReady()) {
        // Deleting a null pointer does nothing, and a deleted widget leaves its layout by itself.
        // The pointer must be reset, because isPending() reads it.
        delete pending_;
        pending_ = nullptr;
        const QString text = QString::fromStdString(*state.text);
        if (text_) {
            text_->showText(text);
        } else {
            text_ = new AssistPanelParagraphText(text, look_.style, look_.foreground, paragraphSpacing, this);
            layout()->addWidget(text_);
        }
        return;
    }
    delete text_;
    text_ = nullptr;
    if (pending_) {
        pending_->setLabel(pendingLabel);
    } else {
        pending_ = new PendingInlineStatus(pendingLabel, this);
        layout()->addWidget(pending_);
    }
}

void StreamingTextContentView::setLook(Look look) {
    if (look == look_) return;
    look_ = std::move(look);
    // With no text shown, storing the look is enough: the next ready text is created with it.
    if (!text_) return;
    // The text is copied out before its widget is deleted. Feeding it back as a ready state never
    // uses the label, so an empty one will do.
    const StreamingAssistTextState shown = StreamingAssistTextState::ready(text_->shownText().toStdString());
    delete text_;
    text_ = nullptr;
    apply(shown, {});
}

bool StreamingTextContentView::isPending() const { return pending_ != nullptr; }

}  // namespace mirvel
