#pragma once

#include "kit/QuietCallout.h"
#include "panel/views/MessageCardPlan.h"

namespace mirvel {

class AssistPanelParagraphText;

// A titled message with a symbol: the welcome card ("IdleAssistView") and the failure card.
class MessageCard : public QuietCallout {
    Q_OBJECT

public:
    explicit MessageCard(const MessageCardPlan& plan, QWidget* parent = nullptr);

    const MessageCardPlan& plan() const { return plan_; }
    AssistPanelParagraphText& message() const;

private:
    MessageCardPlan plan_;
};

}  // namespace mirvel
