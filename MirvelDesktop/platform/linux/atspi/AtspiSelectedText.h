#pragma once

#include "platform/linux/atspi/AtspiSession.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// The selected text of an element as the user sees it selected.
//
// Web content and word processors show a selection across paragraphs as one range in each
// paragraph element, and in the document's own text as U+FFFC placeholders standing for those
// paragraphs. The selection is read whole: every range of the element, each placeholder
// expanded into its child's selected text (found through the hypertext interface, else as the
// child in the placeholder's place), blocks such as paragraphs on lines of their own. A document
// without text of its own (a word processor's) gives its paragraphs' selections, line by line.
class AtspiSelectedText {
public:
    explicit AtspiSelectedText(AtspiSession& session) : session_(session) {}

    // Nothing when the element has no text or its selection cannot be read; empty text when
    // nothing is selected.
    std::optional<std::string> of(AtspiAccessible* element);

private:
    // The text of the ranges, expanded; `wholeWithoutSelection` takes all of a child's text
    // when its placeholder lay inside a selected range but the child reports no range itself.
    std::optional<std::string> selection(AtspiAccessible* element, AtspiText* text, int depth, bool wholeWithoutSelection);
    std::optional<std::string> childrenSelections(AtspiAccessible* element);
    // The text between two character offsets, as the selection counts them.
    std::optional<std::string> textBetween(AtspiAccessible* element, AtspiText* text, int start, int end);
    // How an element tells which child a placeholder stands for: its hypertext, else the
    // offsets of its placeholders, one per child; neither when it cannot be told.
    struct EmbeddedChildren {
        glib::ObjectPtr<AtspiHypertext> hypertext;
        std::vector<int> placeholderOffsets;
    };

    // The selected text with each placeholder replaced by its child's selection; `start` is
    // its character offset in the element.
    std::string expanded(AtspiAccessible* element, AtspiText* text, std::string_view selected, int start, int depth);
    EmbeddedChildren embeddedChildren(AtspiAccessible* element, AtspiText* text);
    glib::ObjectPtr<AtspiAccessible> embeddedChild(AtspiAccessible* element, const EmbeddedChildren& embedded,
                                                   int offset);
    std::string childSelection(AtspiAccessible* child, int depth);

    AtspiSession& session_;
    int expandedChildren_ = 0;
};

}  // namespace mirvel
