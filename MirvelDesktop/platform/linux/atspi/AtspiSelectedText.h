#pragma once

#include "platform/linux/atspi/AtspiSession.h"
#include "platform/linux/atspi/AtspiText.h"

#include <optional>
#include <string>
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
// A paragraph the selection only reaches into (it ends at the paragraph's start, or begins at the
// end of the one before) adds the line break between them; one it crosses is taken whole.
class AtspiSelectedText {
public:
    explicit AtspiSelectedText(AtspiSession& session) : session_(session) {}

    // Nothing when the element has no text or its selection cannot be read; empty text when
    // nothing is selected.
    std::optional<std::string> of(AtspiAccessible* element);
    // Whether the last reading met a selection whose offsets cannot be told in characters (see
    // AtspiTextOffsets): the element then gives nothing rather than a shifted text.
    bool wasInexact() const { return inexact_; }
    // Whether the last reading was of a document made of paragraph elements (a word processor's).
    bool wasOfParagraphs() const { return ofParagraphs_; }
    // Whether the last reading found such a selection beginning at a paragraph's start, or ending
    // at one's end, away from the caret, with a paragraph beside it: the selection may as well
    // begin at the end of the paragraph before (or end at the start of the one after), and
    // nothing the paragraphs show tells whether that line break is selected.
    bool hadUnconfirmedEdges() const { return unconfirmedEdges_; }

private:
    // What an element the selection reaches but that reports no range of its own holds of it.
    enum class Unranged { nothing, line, whole };

    std::optional<atspi_text::LaidOutText> selection(AtspiAccessible* element, AtspiText* text, int depth,
                                                     Unranged unranged);
    std::optional<atspi_text::LaidOutText> childrenSelections(AtspiAccessible* element);
    struct Paragraph {
        glib::ObjectPtr<AtspiAccessible> element;
        glib::ObjectPtr<AtspiText> text;
        std::optional<atspi_text::LaidOutText> selected;
    };
    // The paragraph past `edge` (the first or last one holding a range) that holds the caret at
    // its start after the selection, or at its end before it, with only empty ones between.
    std::optional<std::size_t> caretParagraph(const std::vector<Paragraph>& paragraphs, std::size_t edge, bool after);
    // Whether the selection in the paragraph begins at its start (ends at its end) and the caret
    // stands elsewhere, at the selection's other end.
    bool endsAtItsEdgeAwayFromTheCaret(const Paragraph& paragraph, bool atStart);
    // How an element tells which child a placeholder stands for: its hypertext, else the
    // offsets of its placeholders, one per child; neither when it cannot be told.
    struct EmbeddedChildren {
        glib::ObjectPtr<AtspiHypertext> hypertext;
        std::vector<int> placeholderOffsets;
    };

    // The selected characters of a range with each placeholder replaced by its child's
    // selection; `reported` when the range is the element's own rather than all of it.
    atspi_text::LaidOutText expanded(AtspiAccessible* element, const AtspiSession::CountedText& counted,
                                     atspi_text::CharacterRange range, bool reported, int depth);
    EmbeddedChildren embeddedChildren(AtspiAccessible* element, const std::string& whole);
    glib::ObjectPtr<AtspiAccessible> embeddedChild(AtspiAccessible* element, const EmbeddedChildren& embedded,
                                                   const AtspiSession::CountedText& counted, int offset);
    std::optional<atspi_text::LaidOutText> childSelection(AtspiAccessible* child, int depth, Unranged unranged);
    // Whether the selection ends at the very start of this child, which holds no range of its own.
    bool reachesTheStartOf(AtspiAccessible* child);

    AtspiSession& session_;
    int expandedChildren_ = 0;
    bool inexact_ = false;
    bool ofParagraphs_ = false;
    bool unconfirmedEdges_ = false;
};

}  // namespace mirvel
