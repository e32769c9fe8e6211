#include "platform/linux/atspi/AtspiSelectedText.h"

#include "platform/linux/atspi/AtspiRoleTable.h"
#include "platform/linux/atspi/AtspiText.h"

#include <glib.h>

#include <algorithm>

namespace mirvel {

namespace {

// Bounds that keep a huge or looping tree from costing more than a real selection needs.
constexpr int maximumRanges = 16;
constexpr int maximumDepth = 8;
constexpr int maximumExpandedChildren = 512;
constexpr int maximumParagraphs = 64;

}  // namespace

std::optional<std::string> AtspiSelectedText::of(AtspiAccessible* element) {
    expandedChildren_ = 0;
    std::optional<std::string> selected;
    if (const auto text = session_.textInterface(element)) {
        selected = selection(element, text.get(), 0, false);
    } else if (const auto role = session_.role(element); role && isDocumentRole(*role)) {
        selected = childrenSelections(element);
    }
    if (!selected) return std::nullopt;
    return atspi_text::withoutPlaceholders(*selected);
}

std::optional<std::string> AtspiSelectedText::selection(AtspiAccessible* element, AtspiText* text, int depth,
                                                        bool wholeWithoutSelection) {
    auto ranges = session_.selections(element, text, maximumRanges);
    if (!ranges) return std::nullopt;
    if (ranges->empty()) {
        if (!wholeWithoutSelection) return std::string();
        ranges->push_back(AtspiRange{.start_offset = 0, .end_offset = -1});
    }
    atspi_text::LaidOutText laidOut;
    for (const auto& range : *ranges) {
        const auto raw = textBetween(element, text, range.start_offset, range.end_offset);
        if (!raw) return std::nullopt;
        laidOut.appendBlock(expanded(element, text, *raw, range.start_offset, depth));
    }
    return laidOut.text();
}

std::optional<std::string> AtspiSelectedText::textBetween(AtspiAccessible* element, AtspiText* text, int start,
                                                          int end) {
    if (start == end) return std::string();
    auto between = session_.text(element, text, start, end);
    if (!between || end < 0 || g_utf8_strlen(between->c_str(), -1) == end - start) return between;
    // The toolkit counts the offsets of its text reads in other units than those of its
    // selections (UTF-16 code units where the characters reach beyond the basic plane): the
    // selection is then taken, by characters, from the whole text, which needs no offset.
    const auto whole = session_.text(element, text, 0, -1);
    if (!whole || g_utf8_strlen(whole->c_str(), -1) < end) return between;
    const gchar* from = g_utf8_offset_to_pointer(whole->c_str(), start);
    const gchar* to = g_utf8_offset_to_pointer(from, end - start);
    return std::string(from, to);
}

std::optional<std::string> AtspiSelectedText::childrenSelections(AtspiAccessible* element) {
    const auto children = session_.children(element, maximumParagraphs);
    if (!children) return std::nullopt;
    bool anyText = false;
    atspi_text::LaidOutText laidOut;
    for (const auto& child : *children) {
        const auto text = session_.textInterface(child.get());
        if (!text) continue;
        anyText = true;
        if (const auto selected = selection(child.get(), text.get(), 1, false)) laidOut.appendBlock(*selected);
    }
    if (!anyText) return std::nullopt;
    return laidOut.text();
}

std::string AtspiSelectedText::expanded(AtspiAccessible* element, AtspiText* text, std::string_view selected, int start,
                                        int depth) {
    atspi_text::LaidOutText laidOut;
    std::string run;
    std::optional<EmbeddedChildren> embedded;
    int offset = start;
    for (const gchar* at = selected.data(); at < selected.data() + selected.size(); at = g_utf8_next_char(at), ++offset) {
        const gchar* next = g_utf8_next_char(at);
        if (g_utf8_get_char(at) != atspi_text::objectReplacement) {
            run.append(at, static_cast<std::size_t>(next - at));
            continue;
        }
        laidOut.appendInline(run);
        run.clear();
        if (depth >= maximumDepth || expandedChildren_ >= maximumExpandedChildren) continue;
        if (!embedded) embedded = embeddedChildren(element, text);
        const auto child = embeddedChild(element, *embedded, offset);
        if (!child) continue;
        ++expandedChildren_;
        const std::string piece = childSelection(child.get(), depth + 1);
        const auto role = session_.role(child.get());
        if (role && isBlockRole(*role))
            laidOut.appendBlock(piece);
        else
            laidOut.appendInline(piece);
    }
    laidOut.appendInline(run);
    return laidOut.text();
}

std::string AtspiSelectedText::childSelection(AtspiAccessible* child, int depth) {
    const auto text = session_.textInterface(child);
    if (!text) return {};
    // The placeholder lay inside a selected range, so a child that reports no range of its own
    // is selected whole.
    return selection(child, text.get(), depth, true).value_or(std::string());
}

AtspiSelectedText::EmbeddedChildren AtspiSelectedText::embeddedChildren(AtspiAccessible* element, AtspiText* text) {
    if (session_.implements(element, "Hypertext"))
        return {glib::ObjectPtr<AtspiHypertext>(atspi_accessible_get_hypertext_iface(element)), {}};
    // Without hypertext, the n-th placeholder of the text stands for the n-th child, but only
    // when there are as many children as placeholders: a rich text editor's inline image is a
    // placeholder too, and its children are scroll bars.
    const auto whole = textBetween(element, text, 0, -1);
    const auto count = session_.read(element, [&](GError** error) {
        return atspi_accessible_get_child_count(element, error);
    });
    if (!whole || !count) return {};
    std::vector<int> offsets;
    int offset = 0;
    for (const gchar* at = whole->c_str(); *at; at = g_utf8_next_char(at), ++offset) {
        if (g_utf8_get_char(at) == atspi_text::objectReplacement) offsets.push_back(offset);
    }
    if (static_cast<int>(offsets.size()) != *count) return {};
    return {nullptr, std::move(offsets)};
}

glib::ObjectPtr<AtspiAccessible> AtspiSelectedText::embeddedChild(AtspiAccessible* element,
                                                                 const EmbeddedChildren& embedded, int offset) {
    if (embedded.hypertext) {
        const auto index = session_.read(element, [&](GError** error) {
            return atspi_hypertext_get_link_index(embedded.hypertext.get(), offset, error);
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
