#pragma once

#include "panel/views/StreamingAssistAlternativesSection.h"
#include "panel/views/StreamingAssistPrimarySection.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirvel {

class AssistPanelEditorialLeadTextBlock;
class AssistPanelEditorialOptionRow;
class AssistPanelEditorialSupportingOptionsGroup;

// A writing answer under its "Rewrite" heading: the lead rewrite with its rationale, then the
// group of alternatives (their rows, or one pending row). Rows are kept by position from one
// update to the next, so a row under the pointer stays lit while the answer streams.
class StreamingEditorialAlternativesSectionView : public QWidget {
    Q_OBJECT

public:
    using SelectRewrite = std::function<void(const std::string&)>;

    explicit StreamingEditorialAlternativesSectionView(QWidget* parent = nullptr);

    // `onSelectLead` and `onSelectAlternative` are empty when the rows offer no choice.
    void apply(const StreamingAssistPrimarySection& primary,
              const std::optional<StreamingAssistAlternativesSection>& alternatives, bool leadSelectable,
              bool alternativesSelectable, const SelectRewrite& onSelectRewrite);

    AssistPanelEditorialLeadTextBlock& lead() const { return *lead_; }
    AssistPanelEditorialSupportingOptionsGroup& group() const { return *group_; }
    // The alternative rows in order; one row holding the pending status while they have not
    // arrived.
    const std::vector<AssistPanelEditorialOptionRow*>& alternativeRows() const { return rows_; }

private:
    void showAlternatives(const std::vector<std::string>& items, bool selectable, const SelectRewrite& onSelectRewrite);
    void showPendingAlternatives(const QString& label);
    void removeRowsFrom(std::size_t index);

    AssistPanelEditorialLeadTextBlock* lead_;
    AssistPanelEditorialSupportingOptionsGroup* group_;
    std::vector<AssistPanelEditorialOptionRow*> rows_;
    bool rowsArePending_ = false;
};

}  // namespace mirvel
