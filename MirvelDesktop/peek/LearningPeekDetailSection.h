#pragma once

#include <QWidget>

#include <string>

namespace mirvel {

class AssistPanelParagraphText;
class PanelLabel;

// A note of an expanded card under its title, both in the secondary colour.
class LearningPeekDetailSection : public QWidget {
    Q_OBJECT

public:
    LearningPeekDetailSection(const std::string& title, const std::string& text, QWidget* parent = nullptr);

    PanelLabel& title() const { return *title_; }
    AssistPanelParagraphText& text() const { return *text_; }

private:
    PanelLabel* title_;
    AssistPanelParagraphText* text_;
};

}  // namespace mirvel
