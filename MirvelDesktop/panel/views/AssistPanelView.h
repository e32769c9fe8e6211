#pragma once

#include "panel/views/AssistPanelContentPlan.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QScrollArea;
class QVBoxLayout;

namespace mirvel {

class AssistAnswerView;
class AssistPanelQuotedSourceTextBlock;
class MessageCard;
class PanelIconButton;

// The panel itself: a header with the close and pin buttons and the product name, a hairline,
// and a scrolling column drawn from the content plan. A new plan updates the column in place;
// only a change of the body's kind (welcome, failure, configuration prompt, answer) replaces it.
class AssistPanelView : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onTogglePin;
        std::function<void()> onClose;
        std::function<void()> onOpenSettings;
        std::function<void(const std::string&)> onSelectRewriteSuggestion;
        std::function<void()> onSave;
    };

    AssistPanelView(qreal panelCornerRadius, Actions actions, QWidget* parent = nullptr);

    void setPinned(bool pinned);
    void apply(const AssistPanelContentPlan& plan);

    PanelIconButton& closeButton() const { return *closeButton_; }
    PanelIconButton& pinButton() const { return *pinButton_; }
    QScrollArea& scrollArea() const { return *scrollArea_; }
    AssistPanelQuotedSourceTextBlock* selectionSummary() const { return summary_; }
    // The body under the summary: a MessageCard, a ModelConfigurationPromptSection or an
    // AssistAnswerView.
    QWidget* body() const { return body_; }
    // Why the last chosen rewrite was not pasted, between the summary and the body.
    MessageCard* replacementNotice() const { return notice_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applySummary(const std::optional<std::string>& summary);
    void applyNotice(const std::optional<MessageCardPlan>& notice);
    void applyBody(const AssistPanelContentPlan::Body& body);
    void replaceBody(QWidget* body);

    qreal panelCornerRadius_;
    Actions actions_;
    PanelIconButton* closeButton_;
    PanelIconButton* pinButton_;
    QScrollArea* scrollArea_;
    QVBoxLayout* column_;
    AssistPanelQuotedSourceTextBlock* summary_ = nullptr;
    MessageCard* notice_ = nullptr;
    QWidget* body_ = nullptr;
    std::optional<std::string> shownSummary_;
    std::optional<AssistPanelContentPlan::Body> shownBody_;
};

}  // namespace mirvel
