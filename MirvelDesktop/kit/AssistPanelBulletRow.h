#pragma once

#include "kit/PanelColors.h"

#include <QWidget>

namespace mirvel {

class AssistPanelParagraphText;

// A bullet and its text: the bullet sits on the first line of the first paragraph, always in
// the secondary colour; the text in the row's own colour, 6 px between paragraphs.
class AssistPanelBulletRow : public QWidget {
    Q_OBJECT

public:
    AssistPanelBulletRow(const QString& text, PanelForeground foreground, QWidget* parent = nullptr);

    AssistPanelParagraphText& text() const { return *text_; }

private:
    AssistPanelParagraphText* text_;
};

}  // namespace mirvel
