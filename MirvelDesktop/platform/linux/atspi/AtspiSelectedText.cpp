#include "platform/linux/atspi/AtspiSelectedText.h"

#include "core/ListLabels.h"
#include "platform/linux/atspi/AtspiRoleTable.h"

#include <glib.h>

#include <algorithm>

namespace mirvel {

namespace {

// Bounds that keep a huge or looping tree from costing more than a real selection needs. A
// selection that reaches past them is not read here: a copy of it is taken instead.
constexpr std::size_t maximumRanges = 16;
constexpr int maximumDepth = 8;
constexpr int maximumExpandedChildren = 512;
constexpr std::size_t maximumParagraphs = 64;

int charactersIn(std::string_view text) {
    return static_cast<int>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size())));
}

// A paragraph the selection reaches without taking any of its text: the line break stays.
atspi_text::LaidOutText emptyLine() {
    atspi_text::LaidOutText line;
    line.appendRange({});
    return line;
}

}  // namespace

std::optional<std::string> AtspiSelectedText::of(AtspiAccessible* element) {
    expandedChildren_ = 0;
    joinedElements_ = 0;
    inexact_ = false;
    unconfirmed_ = false;
    std::optional<atspi_text::LaidOutText> selected;
    const auto role = session_.role(element);
    if (const auto text = session_.textInterface(element, role)) {
        if (auto own = selection(element, text.get(), 0, Unranged::nothing)) {
            const bool partOfALargerText = !role || !holdsAWholeText(*role);
            unconfirmed_ = unconfirmed_ || joinedElements_ > 0 ||
                           (partOfALargerText && (own->reachesStart || own->reachesEnd));
            selected = std::move(own->laidOut);
        }
    } else if (role && isDocumentRole(*role)) {
        selected = paragraphsSelection(element);
    }
    if (!selected || inexact_) return std::nullopt;
    return atspi_text::withoutPlaceholders(selected->text());
}

std::optional<AtspiSelectedText::ElementSelection> AtspiSelectedText::selection(AtspiAccessible* element,
                                                                                AtspiText* text, int depth,
                                                                                Unranged unranged) {
    const auto reported = session_.selections(element, text, static_cast<int>(maximumRanges) + 1);
    if (!reported) return std::nullopt;
    if (reported->size() > maximumRanges) {
        inexact_ = true;
        return std::nullopt;
    }
    if (reported->empty() && unranged == Unranged::nothing) return ElementSelection{};
    if (reported->empty() && unranged == Unranged::line) return ElementSelection{.laidOut = emptyLine()};
    const auto counted = session_.countedText(element, text, *reported);
    if (!counted) return std::nullopt;
    if (!counted->offsets) {
        inexact_ = true;
        return std::nullopt;
    }
    const bool whole = reported->empty();
    const int length = charactersIn(counted->whole);
    auto ranges = counted->offsets->ranges;
    if (whole) ranges.push_back({0, length});
    const int labelEnd = listLabelEnd(element, text, *counted, ranges);
    ElementSelection selected;
    for (auto range : ranges) {
        // A selection from the paragraph before takes in the label, which the paragraph's text
        // does not hold: the word processor draws it.
        range.start = std::max(range.start, labelEnd);
        range.end = std::max(range.end, range.start);
        selected.reachesStart = selected.reachesStart || range.start == labelEnd;
        selected.reachesEnd = selected.reachesEnd || range.end == length;
        selected.laidOut.appendRange(expanded(element, *counted, range, !whole, depth));
    }
    return selected;
}

int AtspiSelectedText::listLabelEnd(AtspiAccessible* element, AtspiText* text, const AtspiSession::CountedText& counted,
                                    const std::vector<atspi_text::CharacterRange>& ranges) {
    const int candidate =
        charactersIn(std::string_view(counted.whole).substr(0, list_labels::leadingLabelLength(counted.whole)));
    if (candidate == 0) return 0;
    const bool takesItIn = std::any_of(ranges.begin(), ranges.end(),
                                       [&](const atspi_text::CharacterRange& range) { return range.start <= candidate; });
    if (!takesItIn) return 0;
    const auto role = session_.role(element);
    if (!role || !mayBeginWithAListLabel(*role)) return 0;
    // The word processor draws a label as a run of its own, without attributes that set it apart
    // from the text after it: a number its author typed in bold at a paragraph's start is a run of
    // its own too, but for its attributes.
    const auto label = session_.attributeRun(element, text, 0);
    if (!label || label->end != candidate) return 0;
    // The label of an empty list paragraph is all its text.
    if (candidate == charactersIn(counted.whole)) return candidate;
    const auto after = session_.attributeRun(element, text, candidate);
    return after && after->attributes == label->attributes ? candidate : 0;
}

std::optional<atspi_text::LaidOutText> AtspiSelectedText::paragraphsSelection(AtspiAccessible* document) {
    std::vector<Paragraph> paragraphs;
    const bool collectedAll = collectParagraphs(document, 1, paragraphs);
    if (std::none_of(paragraphs.begin(), paragraphs.end(), [](const Paragraph& paragraph) { return paragraph.text != nullptr; }))
        return std::nullopt;
    const auto holdsSelection = [](const Paragraph& paragraph) { return paragraph.holdsSelection(); };
    const auto firstSelected = std::find_if(paragraphs.begin(), paragraphs.end(), holdsSelection);
    if (firstSelected == paragraphs.end()) {
        // The selection may lie among the paragraphs past the bound.
        inexact_ = !collectedAll;
        return atspi_text::LaidOutText();
    }
    const auto lastSelected = std::find_if(paragraphs.rbegin(), paragraphs.rend(), holdsSelection);
    const auto first = static_cast<std::size_t>(firstSelected - paragraphs.begin());
    const auto last = paragraphs.size() - 1 - static_cast<std::size_t>(lastSelected - paragraphs.rbegin());
    // A word processor shows no range where the selection only reaches into a paragraph; the
    // caret, at the paragraph's start after the selection or at its end before it, tells.
    const auto before = caretParagraph(paragraphs, first, false);
    const auto after = caretParagraph(paragraphs, last, true);
    if (!isWhole(paragraphs, first, last, before, after, collectedAll)) {
        inexact_ = true;
        return std::nullopt;
    }
    const std::size_t from = before.value_or(first);
    const std::size_t to = after.value_or(last);
    const auto& only = paragraphs[first].selected;
    unconfirmed_ = unconfirmed_ || to > from || only.reachesStart || only.reachesEnd;
    atspi_text::LaidOutText laidOut;
    for (std::size_t index = from; index <= to; ++index) {
        const auto& paragraph = paragraphs[index];
        if (paragraph.holdsSelection()) {
            laidOut.appendBlock(paragraph.selected.laidOut);
        } else if (index == before || index == after) {
            laidOut.appendBlock(emptyLine());
        } else {
            // Between two paragraphs that hold some of the selection: an empty one is a blank line.
            const auto crossed = selection(paragraph.element.get(), paragraph.text.get(), 1, Unranged::whole);
            if (!crossed) {
                inexact_ = true;
                return std::nullopt;
            }
            laidOut.appendBlock(crossed->laidOut);
        }
    }
    return laidOut;
}

bool AtspiSelectedText::collectParagraphs(AtspiAccessible* container, int depth, std::vector<Paragraph>& paragraphs) {
    const std::size_t room = maximumParagraphs - paragraphs.size();
    const auto children = session_.children(container, static_cast<int>(room) + 1, true);
    if (!children) {
        paragraphs.push_back({glib::retained(container)});
        return true;
    }
    for (const auto& child : *children) {
        if (paragraphs.size() == maximumParagraphs) return false;
        if (auto text = session_.textInterface(child.get())) {
            auto selected = selection(child.get(), text.get(), depth, Unranged::nothing);
            // A paragraph whose selection cannot be read holds none that can be told.
            if (!selected) text.reset();
            paragraphs.push_back({glib::retained(child.get()), std::move(text), selected.value_or(ElementSelection{})});
            continue;
        }
        // Tables with their rows and cells, sections and frames hold paragraphs of their own; an
        // element without either (a picture, a shape), or one nested past the bound, holds
        // nothing that can be read.
        const std::size_t collected = paragraphs.size();
        if (depth < maximumDepth && !collectParagraphs(child.get(), depth + 1, paragraphs)) return false;
        if (paragraphs.size() == collected) paragraphs.push_back({glib::retained(child.get())});
    }
    return children->size() <= room;
}

std::optional<std::size_t> AtspiSelectedText::caretParagraph(const std::vector<Paragraph>& paragraphs,
                                                              std::size_t edge, bool after) {
    for (std::size_t index = edge; after ? index + 1 < paragraphs.size() : index > 0;) {
        index = after ? index + 1 : index - 1;
        const auto& paragraph = paragraphs[index];
        if (!paragraph.text) return std::nullopt;
        const auto caret = session_.caret(paragraph.element.get(), paragraph.text.get());
        const auto count = session_.characterCount(paragraph.element.get(), paragraph.text.get());
        if (!caret || !count) return std::nullopt;
        if (*caret >= 0) return *caret == (after ? 0 : *count) ? std::optional(index) : std::nullopt;
        // Only empty paragraphs, which hold no range of their own, may lie between.
        if (*count > 0) return std::nullopt;
    }
    return std::nullopt;
}

bool AtspiSelectedText::isWhole(const std::vector<Paragraph>& paragraphs, std::size_t first, std::size_t last,
                                const std::optional<std::size_t>& before, const std::optional<std::size_t>& after,
                                bool collectedAll) const {
    const auto unread = [&](std::size_t index) { return paragraphs[index].text == nullptr; };
    const std::size_t from = before.value_or(first);
    const std::size_t to = after.value_or(last);
    for (std::size_t index = from; index <= to; ++index) {
        if (unread(index)) return false;
    }
    // Beside an edge the selection reaches, an element that could not be read may hold more of it.
    if (!before && first > 0 && paragraphs[first].selected.reachesStart && unread(first - 1)) return false;
    if (!after && last + 1 < paragraphs.size() && paragraphs[last].selected.reachesEnd && unread(last + 1)) return false;
    // So may the paragraphs past the bound.
    return collectedAll || to + 1 < paragraphs.size();
}

atspi_text::LaidOutText AtspiSelectedText::expanded(AtspiAccessible* element, const AtspiSession::CountedText& counted,
                                                    atspi_text::CharacterRange range, bool reported, int depth) {
    atspi_text::LaidOutText laidOut;
    std::string run;
    std::optional<EmbeddedChildren> embedded;
    // The child a placeholder stands for. Nothing where the element cannot tell which child that
    // is (`untold`: an inline picture may stand there as well as text), where it tells of none,
    // and past the bounds of a reading.
    const auto childAt = [&](int offset, bool& untold) -> glib::ObjectPtr<AtspiAccessible> {
        untold = false;
        if (depth >= maximumDepth || expandedChildren_ >= maximumExpandedChildren) return nullptr;
        if (!embedded) embedded = embeddedChildren(element, counted.whole);
        untold = !embedded->canTell();
        if (untold) return nullptr;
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
        bool untold = false;
        const auto child = childAt(offset, untold);
        // A child of the selection that cannot be found or read leaves its part out.
        if (!child) {
            if (untold)
                unconfirmed_ = true;
            else
                inexact_ = true;
            continue;
        }
        // A child at an end of the element's own range that reports no range of its own holds
        // the end of the selection: it starts after the child's text or ends before it.
        const bool atAnEnd = reported && (offset == range.start || offset + 1 == range.end);
        const auto piece = childSelection(child.get(), depth + 1, atAnEnd ? Unranged::line : Unranged::whole);
        if (!piece) {
            inexact_ = true;
            continue;
        }
        if (piece->holdsSelection()) ++joinedElements_;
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
        bool untold = false;
        const auto child = childAt(range.end, untold);
        // Whether the line break before the child is selected cannot be told without it.
        if (!child) unconfirmed_ = true;
        const auto role = child ? session_.role(child.get()) : std::nullopt;
        if (role && isBlockRole(*role) && reachesTheStartOf(child.get())) {
            laidOut.appendBlock(emptyLine());
            ++joinedElements_;
        }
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
    // A child without text of its own holds a part of the selection that cannot be read here.
    const auto text = session_.textInterface(child);
    if (!text) return std::nullopt;
    auto selected = selection(child, text.get(), depth, unranged);
    if (!selected) return std::nullopt;
    return std::move(selected->laidOut);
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
