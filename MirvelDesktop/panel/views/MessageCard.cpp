/*
 * Turns a plan into a callout: the symbol, title and tint go to the base class, with the message
 * as a new body paragraph for its content. The card keeps its own copy of the plan.
 */
#include "panel/views/MessageCard.h"

#include "kit/AssistPanelParagraphText.h"
#include "kit/PanelColors.h"

namespace mirvel {
namespace {

PanelTint accentTint(MessageCardPlan::Accent accent) {
    return accent == MessageCardPlan::Accent::orange ? PanelTint(panelColors::orange) : PanelTint(panelColors::blue);
}

}  // namespace

MessageCard::MessageCard(const MessageCardPlan& plan, QWidget* parent)
    : QuietCallout(QString::fromStdString(plan.symbol), accentTint(plan.accent), QString::fromStdString(plan.title),
                   new AssistPanelParagraphText(QString::fromStdString(plan.message), AssistPanelTextTier::body,
                                                PanelForeground::secondary, 12),
                   parent),
      plan_(plan) {}

// The cast is unchecked and holds only as long as the constructor passes an
// AssistPanelParagraphText as the content.
AssistPanelParagraphText& MessageCard::message() const {
    return static_cast<AssistPanelParagraphText&>(calloutContent());
}

}  // namespace mirvel
