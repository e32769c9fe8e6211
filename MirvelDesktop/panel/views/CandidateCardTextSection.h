#pragma once

#include <QWidget>

namespace mirvel {

class AssistPanelParagraphText;

// A titled note of the suggested card ("Usage", "Tone"); the title stays when the note is empty.
class CandidateCardTextSection : public QWidget {
    Q_OBJECT

public:
    CandidateCardTextSection(const QString& title, const QString& text, QWidget* parent = nullptr);

    void showText(const QString& text);
    AssistPanelParagraphText& text() const { return *text_; }

private:
    AssistPanelParagraphText* text_;
};

}  // namespace mirvel
