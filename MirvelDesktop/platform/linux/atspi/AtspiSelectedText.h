#pragma once

#include "platform/linux/atspi/AtspiSession.h"
#include "platform/linux/atspi/AtspiText.h"

#include <optional>
#include <string>
#include <vector>

namespace mirvel {

// The selected text of an element as the user sees it selected, and whether that is all of it.
//
// Web content and word processors show a selection across paragraphs as one range in each
// paragraph element, and in the document's own text as U+FFFC placeholders standing for those
// paragraphs. The selection is read whole: every range of the element, each placeholder
// expanded into its child's selected text (found through the hypertext interface, else as the
// child in the placeholder's place), blocks such as paragraphs on lines of their own. A document
// without text of its own (a word processor's) gives its paragraphs' selections line by line, in
// the document's order through the tables, cells, sections and frames that hold them, without the
// labels of list paragraphs. A paragraph the selection only reaches into (it ends at the
// paragraph's start, or begins at the end of the one before) adds the line break between them;
// one it crosses is taken whole.
//
// A reading joined from several elements cannot show that it holds all of the selection: a word
// processor publishes only the paragraphs on screen. Nor can the part of a larger text (a
// paragraph, a cell, a link) that the selection reaches an end of, where it may go on in the
// element beside it. Such a reading is unconfirmed. One that knows it left out part of the
// selection (an element it could not read or find, one past its bounds) is inexact.
class AtspiSelectedText {
public:
    explicit AtspiSelectedText(AtspiSession& session) : session_(session) {}

    // Nothing when the element has no text or its selection cannot be read; empty text when
    // nothing is selected.
    std::optional<std::string> of(AtspiAccessible* element);
    // Whether the last reading left out part of the selection, or met offsets that cannot be told
    // in characters (see AtspiTextOffsets): the element then gives nothing rather than a shifted
    // or shortened text.
    bool wasInexact() const { return inexact_; }
    // Whether the last reading cannot show that it holds the whole selection.
    bool wasUnconfirmed() const { return unconfirmed_; }

private:
    // What an element the selection reaches but that reports no range of its own holds of it.
    enum class Unranged { nothing, line, whole };

    // One element's selection, laid out, and whether a selected range begins where the element's
    // text begins (after its list label) or ends where it ends.
    struct ElementSelection {
        atspi_text::LaidOutText laidOut;
        bool reachesStart = false;
        bool reachesEnd = false;
    };
    // One paragraph of a word processor's document in the document's order; without text, an
    // element whose part of the selection cannot be read (an image, a shape, one too deep).
    struct Paragraph {
        glib::ObjectPtr<AtspiAccessible> element;
        glib::ObjectPtr<AtspiText> text;
        ElementSelection selected;

        bool holdsSelection() const { return text && selected.laidOut.holdsSelection(); }
    };

    std::optional<ElementSelection> selection(AtspiAccessible* element, AtspiText* text, int depth, Unranged unranged);
    // Where the label of a list paragraph whose start is selected ends; 0 without one.
    int listLabelEnd(AtspiAccessible* element, AtspiText* text, const AtspiSession::CountedText& counted,
                     const std::vector<atspi_text::CharacterRange>& ranges);

    std::optional<atspi_text::LaidOutText> paragraphsSelection(AtspiAccessible* document);
    // Adds the paragraphs under the container in the document's order; false when it stopped
    // short of them, past the bound on their number.
    bool collectParagraphs(AtspiAccessible* container, int depth, std::vector<Paragraph>& paragraphs);
    // The paragraph past `edge` (the first or last one holding a range) that holds the caret at
    // its start after the selection, or at its end before it, with only empty ones between.
    std::optional<std::size_t> caretParagraph(const std::vector<Paragraph>& paragraphs, std::size_t edge, bool after);
    // Whether what the paragraphs show of the selection, from `first` to `last` and the caret's
    // paragraphs beside them, is all they hold of it.
    bool isWhole(const std::vector<Paragraph>& paragraphs, std::size_t first, std::size_t last,
                 const std::optional<std::size_t>& before, const std::optional<std::size_t>& after,
                 bool collectedAll) const;

    // How an element tells which child a placeholder stands for: its hypertext, else the
    // offsets of its placeholders, one per child; neither when it cannot be told.
    struct EmbeddedChildren {
        glib::ObjectPtr<AtspiHypertext> hypertext;
        std::vector<int> placeholderOffsets;

        bool canTell() const { return hypertext || !placeholderOffsets.empty(); }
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
    // Elements besides the one read that gave it part of the selection or a line break.
    int joinedElements_ = 0;
    bool inexact_ = false;
    bool unconfirmed_ = false;
};

}  // namespace mirvel
