#pragma once

#include "panel/views/StreamingAssistCandidateCardSection.h"

#include <QWidget>

#include <functional>

namespace mirvel {

class CandidateCardBlock;
class PendingInlineStatus;
class WorthLearningSection;

// The suggested card under "Worth Learning": a framed pending status until it has arrived, then
// the card block, updated in place; nothing for a hidden card.
class StreamingCandidateCardSectionView : public QWidget {
    Q_OBJECT

public:
    StreamingCandidateCardSectionView(std::function<void()> onSave, QWidget* parent = nullptr);

    void apply(const StreamingAssistCandidateCardSection& section);

    CandidateCardBlock* cardBlock() const { return card_; }
    PendingInlineStatus* pendingStatus() const { return pending_; }

private:
    std::function<void()> onSave_;
    WorthLearningSection* section_;
    CandidateCardBlock* card_ = nullptr;
    PendingInlineStatus* pending_ = nullptr;
};

}  // namespace mirvel
