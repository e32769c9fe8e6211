/*
 * Finds the selected text of an application by asking the elements around its focus and choosing
 * the best answer. focusedElements supplies the starting points, and selectedTextCapture tries up
 * to three ways of reading on each element walked from them. Usable answers become scored
 * contexts; the highest score wins unless an ancestor shows more of the same selection. An empty
 * result means that no element gave usable text, or that one reported its text as inexact.
 */
#include "capture/AccessibilitySelectionReader.h"

#include "capture/ClipboardSelectionTextReader.h"
#include "capture/EditabilityInference.h"
#include "capture/SelectionCandidateScore.h"
#include "capture/SelectionTextRules.h"
#include "core/Unicode.h"

#include <algorithm>

namespace mirvel {
namespace {

std::optional<SelectedTextCapture> selectedTextAttribute(const AccessibilityElement& element) {
    const auto value = element.attribute(ax::selectedText);
    if (!value) return std::nullopt;
    // Carries the flag without text: the reader below abandons the whole reading on it, so this
    // must stay distinct from a missing attribute.
    if (value->as<AccessibilityInexactValue>()) return SelectedTextCapture{.source = "AXSelectedText", .inexact = true};
    if (const auto* text = value->as<std::string>()) {
        return SelectedTextCapture{*text, "AXSelectedText", std::nullopt, element_reads::valueLength(element)};
    }
    if (const auto* attributed = value->as<AccessibilityAttributedText>()) {
        return SelectedTextCapture{attributed->plainText, "AXSelectedTextAttributed", std::nullopt,
                                   element_reads::valueLength(element)};
    }
    // The text may be only part of the selection. The flag travels with the context, and
    // AccessibilityContextCaptureService checks a flagged reading against a clipboard copy.
    if (const auto* unconfirmed = value->as<AccessibilityUnconfirmedSelection>()) {
        return SelectedTextCapture{.text = unconfirmed->text,
                                   .source = "AXSelectedText",
                                   .valueLength = element_reads::valueLength(element),
                                   .unconfirmed = true};
    }
    return std::nullopt;
}

// The marker range goes back unchanged to the element that gave it, first for plain text, then for
// attributed text. An empty answer counts as none, so the next form is tried.
std::optional<SelectedTextCapture> textMarkerSelection(const AccessibilityElement& element) {
    const auto markerRange = element.attribute(ax::selectedTextMarkerRange);
    if (!markerRange) return std::nullopt;
    if (const auto text = element.parameterizedAttribute(ax::stringForTextMarkerRange, *markerRange)) {
        if (const auto* plain = text->as<std::string>(); plain && !plain->empty()) {
            return SelectedTextCapture{*plain, "AXStringForTextMarkerRange", std::nullopt,
                                       element_reads::valueLength(element)};
        }
    }
    if (const auto text = element.parameterizedAttribute(ax::attributedStringForTextMarkerRange, *markerRange)) {
        if (const auto* attributed = text->as<AccessibilityAttributedText>(); attributed && !attributed->plainText.empty()) {
            return SelectedTextCapture{attributed->plainText, "AXAttributedStringForTextMarkerRange", std::nullopt,
                                       element_reads::valueLength(element)};
        }
    }
    return std::nullopt;
}

// The UTF-8 text of a range of UTF-16 code units, when the range lies inside the text.
std::string utf16Substring(const std::string& text, AccessibilityRange range) {
    std::u32string selected;
    std::int64_t offset = 0;
    for (const char32_t codePoint : unicode::codePoints(text)) {
        // Code points above 0xFFFF take two UTF-16 units, and both must lie in the range. In "a",
        // U+1F600, "b", location 1 and length 2 select the middle one, as it starts at 1 and ends
        // at 3; with length 1 its end passes 2, so half a surrogate pair is left out, not cut.
        const std::int64_t width = codePoint > 0xFFFF ? 2 : 1;
        if (offset >= range.location && offset + width <= range.location + range.length) selected.push_back(codePoint);
        offset += width;
    }
    return selection_text::utf8(selected);
}

std::optional<SelectedTextCapture> rangeSelection(const AccessibilityElement& element) {
    const auto rangeValue = element.attribute(ax::selectedTextRange);
    if (!rangeValue) return std::nullopt;
    const auto* range = rangeValue->as<AccessibilityRange>();
    if (!range) return std::nullopt;
    const std::string rangeText = "loc " + std::to_string(range->location) + ", len " + std::to_string(range->length);
    // Asked before the range is checked, since here the element interprets it; the checks below
    // guard the cutting of the value done in this code.
    if (const auto text = element.parameterizedAttribute(ax::attributedStringForRange, *rangeValue)) {
        if (const auto* attributed = text->as<AccessibilityAttributedText>(); attributed && !attributed->plainText.empty()) {
            return SelectedTextCapture{attributed->plainText, "AXAttributedStringForRange", rangeText,
                                       element_reads::valueLength(element)};
        }
    }
    const auto value = element_reads::stringAttribute(ax::value, element);
    if (!value) return std::nullopt;
    const std::int64_t length = unicode::utf16Length(*value);
    // Holding the location to the length first keeps the subtraction from going negative, and
    // comparing this way avoids overflow in location plus length. In a value of 10 units, location
    // 8 with length 3 fails, as only 2 units are left. A caret without a selection, length 0,
    // gives no capture.
    if (range->location == AccessibilityRange::notFound || range->location < 0 || range->length <= 0 ||
        range->location > length || range->length > length - range->location) {
        return std::nullopt;
    }
    return SelectedTextCapture{utf16Substring(*value, *range), "AXValueForRange", rangeText, length};
}

// Hashes tie a candidate to its ancestors, which is all that the climb and the final unconfirmed
// check compare. The candidate's own hash is not among its ancestors.
struct ScoredCandidate {
    std::size_t hash;
    std::vector<std::size_t> ancestors;  // nearest first
    SelectionContext context;
    std::int64_t score;
};

// The same selected text with more of the white space around it: a word processor's document
// holds the line break that its paragraph's own range stops short of.
bool holdsMoreOfTheEdges(const SelectionContext& part, const SelectionContext& whole) {
    const auto& inner = part.selectionEdges;
    const auto& outer = whole.selectionEdges;
    // Leading space is compared at its end and trailing space at its start, where they touch the
    // text. For the same text, a trailing "\n" beats an empty one, 1 against 0; equal edges fail,
    // so an identical reading is no reason to move.
    return part.selectedText == whole.selectedText && outer.leading.ends_with(inner.leading) &&
           outer.trailing.starts_with(inner.trailing) &&
           outer.leading.size() + outer.trailing.size() > inner.leading.size() + inner.trailing.size();
}

// A selection across paragraphs shows in each paragraph's element as that paragraph's part, and
// whole only in the element around them: the document, or the paragraph around a link. So an
// ancestor among the candidates whose selection holds the chosen one's and more reads the
// selection better, and so on upwards.
std::size_t wholeSelectionAround(const std::vector<ScoredCandidate>& scored, std::size_t chosen) {
    for (bool moved = true; moved;) {
        moved = false;
        // The nearest fitting ancestor ends the pass, and the next pass starts from that one's own
        // ancestors, so the climb can go beyond the four levels stored for the first candidate.
        // Ancestors that gave no candidate are passed over.
        for (const std::size_t ancestor : scored[chosen].ancestors) {
            const auto around = std::find_if(scored.begin(), scored.end(), [&](const ScoredCandidate& candidate) {
                const auto& part = scored[chosen].context;
                return candidate.hash == ancestor &&
                       (ClipboardSelectionTextReader::isProperPartOf(part.selectedText.str(),
                                                                    candidate.context.selectedText.str()) ||
                        holdsMoreOfTheEdges(part, candidate.context));
            });
            if (around == scored.end()) continue;
            chosen = static_cast<std::size_t>(around - scored.begin());
            moved = true;
            break;
        }
    }
    return chosen;
}

}  // namespace

element_reads::Elements AccessibilitySelectionReader::focusedElements(const RunningApplication& application) const {
    const auto systemWide = accessibility_->systemWideElement();
    const auto applicationElement = accessibility_->applicationElement(application.processIdentifier);
    // The system-wide focus and the application's own may be one element, which is then kept once;
    // null entries drop out. The window comes last, so elements reached from it alone stand later
    // in the walk.
    return element_reads::uniqueElements({
        systemWide ? element_reads::elementAttribute(ax::focusedUIElement, *systemWide) : nullptr,
        applicationElement ? element_reads::elementAttribute(ax::focusedUIElement, *applicationElement) : nullptr,
        applicationElement ? element_reads::elementAttribute(ax::focusedWindow, *applicationElement) : nullptr,
    });
}

std::optional<SelectedTextCapture> AccessibilitySelectionReader::selectedTextCapture(const AccessibilityElement& element) {
    // The first way to give a capture wins. A plain AXSelectedText counts even when empty: the
    // other two are then not asked, and the reader moves on to the next element.
    if (auto capture = selectedTextAttribute(element)) return capture;
    if (auto capture = textMarkerSelection(element)) return capture;
    return rangeSelection(element);
}

std::optional<SelectionContext> AccessibilitySelectionReader::readAccessibilitySelection(
    const element_reads::Elements& focusedElements, const std::optional<std::string>& sourceAppHint,
    const std::optional<std::string>& sourcePageHint, bool sourceIsBrowser) const {
    return readAccessibilitySelection(element_reads::FocusNeighbourhood(focusedElements), sourceAppHint, sourcePageHint,
                                      sourceIsBrowser);
}

std::optional<SelectionContext> AccessibilitySelectionReader::readAccessibilitySelection(
    const element_reads::FocusNeighbourhood& focus, const std::optional<std::string>& sourceAppHint,
    const std::optional<std::string>& sourcePageHint, bool sourceIsBrowser) const {
    std::vector<ScoredCandidate> scored;
    // An index, not a pointer, because scored may relocate its entries as it grows.
    std::optional<std::size_t> best;
    const auto& candidates = focus.walked();
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        const auto& candidate = candidates[index];
        const auto capture = selectedTextCapture(*candidate);
        if (!capture) continue;
        // Its neighbours hold parts of the same selection at most: the copy reads it exactly.
        if (capture->inexact) return std::nullopt;
        const auto text = unicode::trimmedOrNil(capture->text);
        if (!text) continue;
        const auto role = element_reads::stringAttribute(ax::role, *candidate);
        const auto subrole = element_reads::stringAttribute(ax::subrole, *candidate);
        const auto traversalIndex = static_cast<std::int64_t>(index);
        // Begins with the candidate itself, so the document test below covers it too, while the
        // list of ancestors starts at link 1.
        const auto chain = element_reads::ancestorChain(candidate, element_reads::ancestorLimit);
        const BrowserEditableSelectionRefinementContext refinement{
            .sourceIsBrowser = sourceIsBrowser,
            .editability = inferEditability(candidate),
            .explicitEditable = element_reads::explicitEditable(*candidate),
            .role = role,
            .traversalIndex = traversalIndex,
            .selectedTextLength = unicode::graphemeCount(*text),
            .valueLength = capture->valueLength ? capture->valueLength : element_reads::valueLength(*candidate),
            .frame = element_reads::elementFrame(*candidate),
            .parentChain = element_reads::parentChainDescriptions(chain),
        };
        auto context = SelectionContext::make(*text, sourceAppHint, sourcePageHint, refineBrowserEditability(refinement),
                                              std::nullopt, selection_text::languageMix(*text), role, subrole,
                                              Instant::now());
        // Taken from the untrimmed text, as trimming removed the very white space that the edges
        // record.
        context.selectionEdges = SelectionEdges::of(capture->text);
        context.selectionEdges.pasteDropsFinalLineBreak = std::any_of(
            chain.begin(), chain.end(),
            [](const AccessibilityElementRef& element) { return element_reads::isDocumentOfParagraphs(*element); });
        context.unconfirmed = capture->unconfirmed;
        const std::int64_t score = candidate_score::candidateScore(context, traversalIndex, capture->source);
        std::vector<std::size_t> ancestors;
        for (std::size_t link = 1; link < chain.size(); ++link) ancestors.push_back(chain[link]->hash());
        scored.push_back({candidate->hash(), std::move(ancestors), std::move(context), score});
        // A tie goes to the element walked earlier, as only a strictly higher score replaces the
        // best. The position is that in scored, not index: if only the third element has text, it
        // is entry 0.
        if (!best || score > scored[*best].score) best = scored.size() - 1;
    }
    if (!best) return std::nullopt;
    // Scores are not consulted again, so an ancestor with a lower score can still replace the
    // winner.
    auto& chosen = scored[wholeSelectionAround(scored, *best)];
    // The paragraph with the focus reads its own range only: the document around it may know
    // that the same text is not all of the selection.
    for (const auto& candidate : scored) {
        const bool around =
            std::find(chosen.ancestors.begin(), chosen.ancestors.end(), candidate.hash) != chosen.ancestors.end();
        // The flag can only be raised, so the order of the candidates does not matter.
        if (around && candidate.context.selectedText == chosen.context.selectedText)
            chosen.context.unconfirmed = chosen.context.unconfirmed || candidate.context.unconfirmed;
    }
    return std::move(chosen.context);
}

}  // namespace mirvel
