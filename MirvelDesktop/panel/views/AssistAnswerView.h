#pragma once

#include "panel/views/AssistAnswerPlan.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QVBoxLayout;

namespace mirvel {

class PanelDivider;
class StreamingCandidateCardSectionView;
class StreamingEditorialAlternativesSectionView;
class StreamingPrimarySectionView;

// An answer, streaming or finished, drawn from its plan. Every new plan updates the sections in
// place: while an answer streams nothing is torn down, so nothing flickers and the panel's
// scroll position stays; the finished answer takes over the same sections. Only a plan of the
// other layout (writing or reading, with or without a translation) builds them anew.
class AssistAnswerView : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        // Puts the chosen rewrite in place of the selection; offered only where the plan allows.
        std::function<void(const std::string&)> onSelectRewriteSuggestion;
        std::function<void()> onSave;
    };

    explicit AssistAnswerView(Actions actions, QWidget* parent = nullptr);

    void apply(const AssistAnswerPlan& plan);

    StreamingEditorialAlternativesSectionView* editorial() const { return editorial_; }
    StreamingPrimarySectionView* translation() const { return translation_; }
    StreamingPrimarySectionView* primary() const { return primary_; }
    StreamingCandidateCardSectionView* card() const { return card_; }
    PanelDivider* cardDivider() const { return cardDivider_; }

private:
    static bool sameLayout(const AssistAnswerPlan& lhs, const AssistAnswerPlan& rhs);
    void build(const AssistAnswerPlan& plan);

    Actions actions_;
    QVBoxLayout* column_;
    std::optional<AssistAnswerPlan> shown_;
    StreamingEditorialAlternativesSectionView* editorial_ = nullptr;
    StreamingPrimarySectionView* translation_ = nullptr;
    StreamingPrimarySectionView* primary_ = nullptr;
    PanelDivider* cardDivider_ = nullptr;
    StreamingCandidateCardSectionView* card_ = nullptr;
};

}  // namespace mirvel
