#pragma once

#include "peek/LearningPeekSurface.h"

#include <string>

namespace mirvel {

class AssistPanelParagraphText;
class PanelLabel;

// A title and a message on the peek's surface: the failure to read the cards, or, with the
// larger wrapping title of `emptyStore`, the note that no card is saved yet.
class LearningPeekMessageView : public LearningPeekSurface {
    Q_OBJECT

public:
    enum class Look { failure, emptyStore };

    LearningPeekMessageView(const std::string& title, const std::string& message, Look look = Look::failure,
                            QWidget* parent = nullptr);

    PanelLabel& title() const { return *title_; }
    AssistPanelParagraphText& message() const { return *message_; }

private:
    PanelLabel* title_;
    AssistPanelParagraphText* message_;
};

}  // namespace mirvel
