#pragma once

#include "panel/views/StreamingAssistPrimarySection.h"
#include "panel/views/StreamingAssistTextSection.h"

#include <QWidget>

class QVBoxLayout;

namespace mirvel {

class PanelLabel;
class StreamingTextContentView;

// A titled result of an answer: the explanation with its usage note, or the translation. The
// texts sit under the title, inset on both sides.
class StreamingPrimarySectionView : public QWidget {
    Q_OBJECT

public:
    explicit StreamingPrimarySectionView(int contentHorizontalInset, QWidget* parent = nullptr);

    void apply(const StreamingAssistPrimarySection& section);
    // A text section is a primary section without a supporting text.
    void apply(const StreamingAssistTextSection& section);

    const PanelLabel& title() const { return *title_; }
    StreamingTextContentView& body() const { return *body_; }
    StreamingTextContentView& supportingText() const { return *supporting_; }

private:
    PanelLabel* title_;
    StreamingTextContentView* body_;
    StreamingTextContentView* supporting_;
};

}  // namespace mirvel
