#include "platform/linux/atspi/AtspiSelectedText.h"

#include "platform/linux/atspi/AtspiRoleTable.h"

#include <glib.h>

#include <algorithm>

namespace mirvel {

namespace {

// Bounds that keep a huge or looping tree from costing more than a real selection needs.
constexpr int maximumRanges = 16;
constexpr int maximumDepth = 8;
constexpr int maximumExpandedChildren = 512;
constexpr int maximumParagraphs = 64;

int charactersIn(const std::string& text) { return static_cast<int>(g_utf8_strlen(text.c_str(), -1)); }

// A paragraph the selection reaches without taking any of its text: the line break stays.
atspi_text::LaidOutText emptyLine() {
    atspi_text::LaidOutText line;
    line.appendRange({});
    return line;
}

}  // namespace

std::optional<std::string> AtspiSelectedText::of(AtspiAccessible* element) {
    expandedChildren_ = 0;
    inexact_ = false;
    ofParagraphs_ = false;
    unconfirmedEdges_ = false;
    std::optional<atspi_text::LaidOutText> selected;
    if (const auto text = session_.textInterface(element)) {
        selected = selection(element, text.get(), 0, Unranged::nothing);
    } else if (const auto role = session_.role(element); role && isDocumentRole(*role)) {
        selected = childrenSelections(element);
        ofParagraphs_ = selected.has_value();
    }
    if (!selected || inexact_) return std::nullopt;
    return atspi_text::withoutPlaceholders(selected->text());
}

std::optional<atspi_text::LaidOutText> AtspiSelectedText::selection(AtspiAccessible* element, AtspiText* text,
                                                                    int depth, Unranged unranged) {
    const auto reported = session_.selections(element, text, maximumRanges);
    if (!reported) return std::nullopt;
    if (reported->empty() && unranged == Unranged::nothing) return atspi_text::LaidOutText();
    if (reported->empty() && unranged == Unranged::line) return emptyLine();
    const auto counted = session_.countedText(element, text, *reported);
    if (!counted) return std::nullopt;
    if (!counted->offsets) {
        inexact_ = true;
        return std::nullopt;
    }
    const bool whole = reported->empty();
    auto ranges = counted->offsets->ranges;
    if (whole) ranges.push_back({0, charactersIn(counted->whole)});
    atspi_text::LaidOutText laidOut;
    for (const auto& range : ranges) laidOut.appendRange(expanded(element, *counted, range, !whole, depth));
    return laidOut;
}

std::optional<atspi_text::LaidOutText> AtspiSelectedText::childrenSelections(AtspiAccessible* element) {
    const auto children = session_.children(element, maximumParagraphs);
    if (!children) return std::nullopt;
    std::vector<Paragraph> paragraphs;
    for (const auto& child : *children) {
        auto text = session_.textInterface(child.get());
        if (!text) continue;
        auto selected = selection(child.get(), text.get(), 1, Unranged::nothing);
        paragraphs.push_back({glib::retained(child.get()), std::move(text), std::move(selected)});
    }
    if (paragraphs.empty()) return std::nullopt;
    const auto holdsSelection = [](const Paragraph& paragraph) {
        return paragraph.selected && paragraph.selected->holdsSelection();
    };
    const auto firstSelected = std::find_if(paragraphs.begin(), paragraphs.end(), holdsSelection);
    if (firstSelected == paragraphs.end()) return atspi_text::LaidOutText();
    const auto lastSelected = std::find_if(paragraphs.rbegin(), paragraphs.rend(), holdsSelection);
    const auto first = static_cast<std::size_t>(firstSelected - paragraphs.begin());
    const auto last = paragraphs.size() - 1 - static_cast<std::size_t>(lastSelected - paragraphs.rbegin());
    // A word processor shows no range where the selection only reaches into a paragraph; the
    // caret, at the paragraph's start after the selection or at its end before it, tells.
    const auto before = caretParagraph(paragraphs, first, false);
    const auto after = caretParagraph(paragraphs, last, true);
    unconfirmedEdges_ =
        (!before && first > 0 && endsAtItsEdgeAwayFromTheCaret(paragraphs[first], true)) ||
        (!after && last + 1 < paragraphs.size() && endsAtItsEdgeAwayFromTheCaret(paragraphs[last], false));
    atspi_text::LaidOutText laidOut;
    for (std::size_t index = before.value_or(first); index <= after.value_or(last); ++index) {
        const auto& paragraph = paragraphs[index];
        if (holdsSelection(paragraph)) {
            laidOut.appendBlock(*paragraph.selected);
        } else if (index == before || index == after) {
            laidOut.appendBlock(emptyLine());
        } else if (const auto whole = selection(paragraph.element.get(), paragraph.text.get(), 1, Unranged::whole)) {
            // Between two paragraphs that hold some of the selection: an empty one is a blank line.
            laidOut.appendBlock(*whole);
        }
    }
    return laidOut;
}

std::optional<std::size_t> AtspiSelectedText::caretParagraph(const std::vector<Paragraph>& paragraphs,
                                                              std::size_t edge, bool after) {
    for (std::size_t index = edge; after ? index + 1 < paragraphs.size() : index > 0;) {
        index = after ? index + 1 : index - 1;
        const auto& paragraph = paragraphs[index];
        const auto caret = session_.caret(paragraph.element.get(), paragraph.text.get());
        const auto count = session_.characterCount(paragraph.element.get(), paragraph.text.get());
        if (!caret || !count) return std::nullopt;
        if (*caret >= 0) return *caret == (after ? 0 : *count) ? std::optional(index) : std::nullopt;
        // Only empty paragraphs, which hold no range of their own, may lie between.
        if (*count > 0) return std::nullopt;
    }
    return std::nullopt;
}

bool AtspiSelectedText::endsAtItsEdgeAwayFromTheCaret(const Paragraph& paragraph, bool atStart) {
    AtspiAccessible* element = paragraph.element.get();
    const auto ranges = session_.selections(element, paragraph.text.get(), maximumRanges);
    const auto caret = session_.caret(element, paragraph.text.get());
    const auto count = session_.characterCount(element, paragraph.text.get());
    if (!ranges || ranges->empty() || !caret || !count) return false;
    // The offsets, the count and the caret are all the toolkit's own, in whatever units it counts.
    const int edge = atStart ? 0 : *count;
    const int end = atStart ? ranges->front().start_offset : ranges->back().end_offset;
    return end == edge && *caret != edge;
}

atspi_text::LaidOutText AtspiSelectedText::expanded(AtspiAccessible* element, const AtspiSession::CountedText& counted,
                                                    atspi_text::CharacterRange range, bool reported, int depth) {
    atspi_text::LaidOutText laidOut;
    std::string run;
    std::optional<EmbeddedChildren> embedded;
    const auto childAt = [&](int offset) -> glib::ObjectPtr<AtspiAccessible> {
        if (depth >= maximumDepth || expandedChildren_ >= maximumExpandedChildren) return nullptr;
        if (!embedded) embedded = embeddedChildren(element, counted.whole);
        auto child = embeddedChild(element, *embedded, counted, offset);
        if (child) ++expandedChildren_;
        return child;
    };
    const std::string_view selected = atspi_text::characterSlice(counted.whole, range);
    int offset = range.start;
    for (const gchar* at = selected.data(); at < selected.data() + selected.size(); at = g_utf8_next_char(at), ++offset) {
        const gchar* next = g_utf8_next_char(at);
        if (g_utf8_get_char(at) != atspi_text::objectReplacement) {
            run.append(at, static_cast<std::size_t>(next - at));
            continue;
        }
        laidOut.appendInline(run);
        run.clear();
        const auto child = childAt(offset);
        if (!child) continue;
        // A child at an end of the element's own range that reports no range of its own holds
        // the end of the selection: it starts after the child's text or ends before it.
        const bool atAnEnd = reported && (offset == range.start || offset + 1 == range.end);
        const auto piece = childSelection(child.get(), depth + 1, atAnEnd ? Unranged::line : Unranged::whole);
        if (!piece) continue;
        const auto role = session_.role(child.get());
        if (role && isBlockRole(*role))
            laidOut.appendBlock(*piece);
        else
            laidOut.appendInline(piece->text());
    }
    laidOut.appendInline(run);
    // A browser ends its range before the paragraph whose start the selection ends at.
    const bool placeholderFollows =
        atspi_text::characterSlice(counted.whole, {range.end, range.end + 1}) == "\xEF\xBF\xBC";
    if (reported && placeholderFollows) {
        const auto child = childAt(range.end);
        const auto role = child ? session_.role(child.get()) : std::nullopt;
        if (role && isBlockRole(*role) && reachesTheStartOf(child.get())) laidOut.appendBlock(emptyLine());
    }
    return laidOut;
}

bool AtspiSelectedText::reachesTheStartOf(AtspiAccessible* child) {
    const auto text = session_.textInterface(child);
    if (!text) return false;
    const auto ranges = session_.selections(child, text.get(), 1);
    return ranges && ranges->empty() && session_.caret(child, text.get()) == 0;
}

std::optional<atspi_text::LaidOutText> AtspiSelectedText::childSelection(AtspiAccessible* child, int depth,
                                                                         Unranged unranged) {
    const auto text = session_.textInterface(child);
    if (!text) return atspi_text::LaidOutText();
    return selection(child, text.get(), depth, unranged);
}

AtspiSelectedText::EmbeddedChildren AtspiSelectedText::embeddedChildren(AtspiAccessible* element,
                                                                        const std::string& whole) {
    if (session_.implements(element, "Hypertext"))
        return {glib::ObjectPtr<AtspiHypertext>(atspi_accessible_get_hypertext_iface(element)), {}};
    // Without hypertext, the n-th placeholder of the text stands for the n-th child, but only
    // when there are as many children as placeholders: a rich text editor's inline image is a
    // placeholder too, and its children are scroll bars.
    const auto count = session_.read(element, [&](GError** error) {
        return atspi_accessible_get_child_count(element, error);
    });
    if (!count) return {};
    std::vector<int> offsets;
    int offset = 0;
    for (const gchar* at = whole.c_str(); *at; at = g_utf8_next_char(at), ++offset) {
        if (g_utf8_get_char(at) == atspi_text::objectReplacement) offsets.push_back(offset);
    }
    if (static_cast<int>(offsets.size()) != *count) return {};
    return {nullptr, std::move(offsets)};
}

glib::ObjectPtr<AtspiAccessible> AtspiSelectedText::embeddedChild(AtspiAccessible* element,
                                                                 const EmbeddedChildren& embedded,
                                                                 const AtspiSession::CountedText& counted, int offset) {
    if (embedded.hypertext) {
        const int linkOffset = atspi_text::linkOffset(counted.whole, offset, counted.offsets->counting);
        const auto index = session_.read(element, [&](GError** error) {
            return atspi_hypertext_get_link_index(embedded.hypertext.get(), linkOffset, error);
        });
        if (!index || *index < 0) return nullptr;
        const auto link = session_.read(element, [&](GError** error) {
            return glib::ObjectPtr<AtspiHyperlink>(atspi_hypertext_get_link(embedded.hypertext.get(), *index, error));
        });
        if (!link || !*link) return nullptr;
        auto object = session_.read(element, [&](GError** error) {
            return glib::ObjectPtr<AtspiAccessible>(atspi_hyperlink_get_object(link->get(), 0, error));
        });
        return object ? std::move(*object) : nullptr;
    }
    const auto found = std::find(embedded.placeholderOffsets.begin(), embedded.placeholderOffsets.end(), offset);
    if (found == embedded.placeholderOffsets.end()) return nullptr;
    const auto index = static_cast<gint>(found - embedded.placeholderOffsets.begin());
    auto child = session_.read(element, [&](GError** error) {
        return glib::ObjectPtr<AtspiAccessible>(atspi_accessible_get_child_at_index(element, index, error));
    });
    return child ? std::move(*child) : nullptr;
}

}  // namespace mirvel
