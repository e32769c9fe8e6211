#pragma once

#include <QWidget>

#include <string>

namespace mirvel {

class AssistPanelParagraphText;

// One example of a card: a small dot beside the example's text, both in the secondary colour.
class LearningPeekExampleRow : public QWidget {
    Q_OBJECT

public:
    explicit LearningPeekExampleRow(const std::string& text, QWidget* parent = nullptr);

    AssistPanelParagraphText& text() const { return *text_; }

private:
    AssistPanelParagraphText* text_;
};

}  // namespace mirvel
