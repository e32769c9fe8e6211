#pragma once

#include "kit/QuietInsetFrame.h"
#include "model/CandidateCardContent.h"

#include <functional>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace mirvel {

class AssistPanelBulletRow;
class AssistPanelParagraphText;
class CandidateCardTextSection;
class PanelHeadlineText;

// The learning card an answer suggests, framed, with its Save button at the top right: the
// headline, the explanation, "Usage", "Tone" and, when there are any, the "Examples".
class CandidateCardBlock : public QuietInsetFrame {
    Q_OBJECT

public:
    CandidateCardBlock(const CandidateCardContent& content, bool canSave, bool isSaved, std::function<void()> onSave,
                       QWidget* parent = nullptr);

    // New values update the block in place.
    void apply(const CandidateCardContent& content, bool canSave, bool isSaved);

    const PanelHeadlineText& headline() const { return *headline_; }
    QPushButton& saveButton() const { return *saveButton_; }
    AssistPanelParagraphText& explanation() const { return *explanation_; }
    CandidateCardTextSection& usage() const { return *usage_; }
    CandidateCardTextSection& tone() const { return *tone_; }
    QWidget& examplesSection() const { return *examplesSection_; }
    const std::vector<AssistPanelBulletRow*>& exampleRows() const { return exampleRows_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showSaveState(bool canSave, bool isSaved);
    void showExamples(const std::vector<Text>& examples);

    PanelHeadlineText* headline_;
    QPushButton* saveButton_;
    AssistPanelParagraphText* explanation_;
    CandidateCardTextSection* usage_;
    CandidateCardTextSection* tone_;
    QWidget* examplesSection_;
    QVBoxLayout* exampleColumn_;
    std::vector<AssistPanelBulletRow*> exampleRows_;
    bool isSaved_ = false;
};

}  // namespace mirvel
