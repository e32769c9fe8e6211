#pragma once

#include "panel/views/StreamingAssistPrimarySection.h"

#include <QWidget>

#include <functional>

namespace mirvel {

class AssistPanelEditorialOptionRow;
class StreamingTextContentView;

// The lead rewrite as the first option row, with its rationale under it, indented to where the
// row's text starts.
class AssistPanelEditorialLeadTextBlock : public QWidget {
    Q_OBJECT

public:
    explicit AssistPanelEditorialLeadTextBlock(QWidget* parent = nullptr);

    // `onSelect` is the row's action; empty when the rewrite cannot be chosen (yet).
    void apply(const StreamingAssistPrimarySection& section, std::function<void()> onSelect);

    AssistPanelEditorialOptionRow& row() const { return *row_; }
    StreamingTextContentView& leadText() const { return *leadText_; }
    StreamingTextContentView& supportingText() const { return *supportingText_; }

private:
    StreamingTextContentView* leadText_;
    AssistPanelEditorialOptionRow* row_;
    QWidget* supportingInset_;
    StreamingTextContentView* supportingText_;
};

}  // namespace mirvel
