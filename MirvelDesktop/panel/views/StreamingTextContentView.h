#pragma once

#include "kit/PanelColors.h"
#include "kit/PanelTextStyle.h"
#include "panel/views/StreamingAssistTextState.h"

#include <QWidget>

namespace mirvel {

class AssistPanelParagraphText;
class PendingInlineStatus;

// One text of an answer: its paragraphs once it has arrived, the pending status until then. A
// new state updates the shown widget in place; only the switch from pending to ready swaps it.
class StreamingTextContentView : public QWidget {
    Q_OBJECT

public:
    // How the ready text is drawn.
    struct Look {
        PanelTextStyle style;
        PanelForeground foreground = PanelForeground::primary;

        bool operator==(const Look& other) const {
            return style.font == other.style.font && style.extraLineSpacing == other.style.extraLineSpacing &&
                   foreground == other.foreground;
        }
    };

    // Answer text in a tier; the source look is for rewrites.
    static Look tierLook(AssistPanelTextTier tier, PanelForeground foreground);
    static Look sourceLook();

    explicit StreamingTextContentView(Look look, QWidget* parent = nullptr);

    void apply(const StreamingAssistTextState& state, const QString& pendingLabel);
    void setLook(Look look);

    bool isPending() const;
    // The text shown, when ready; for tests and accessibility.
    AssistPanelParagraphText* readyText() const { return text_; }
    PendingInlineStatus* pendingStatus() const { return pending_; }

private:
    Look look_;
    AssistPanelParagraphText* text_ = nullptr;
    PendingInlineStatus* pending_ = nullptr;
};

}  // namespace mirvel
