/*
 * Cleans a captured selection and decides whether a second capture of it is worthwhile and better
 * than the first. Both decisions rest on how ContextRouter routes the context and on its
 * editability. A recapture counts only when it holds the same text, and merging then combines its
 * facts about the element with the better laid out text of the two.
 */
#include "capture/SelectionStabilization.h"

#include "capture/ClipboardSelectionTextReader.h"
#include "capture/SelectionTextRules.h"
#include "core/Unicode.h"
#include "engine/ContextRouter.h"

#include <algorithm>
#include <array>

namespace mirvel::selection_stabilization {
namespace {

constexpr std::array<std::string_view, 6> containerRoles{"axapplication", "axwindow",     "axgroup",
                                                         "axscrollarea",  "axsplitgroup", "axwebarea"};

std::string loweredOrEmpty(const std::optional<Text>& text) { return text ? unicode::lowercased(text->str()) : ""; }

}  // namespace

// Gives nothing for blank text, or when "null" or "undefined", in any case, is all there is.
std::optional<SelectionContext> sanitizedContext(const SelectionContext& context) {
    const std::string& raw = context.selectedText.str();
    const std::string cleaned = unicode::trimmed(selection_text::unifiedLineEnds(raw));
    if (cleaned.empty()) return std::nullopt;
    const std::string lowered = unicode::lowercased(cleaned);
    if (lowered == "null" || lowered == "undefined") return std::nullopt;
    if (cleaned == raw) return context;
    SelectionContext result = context;
    result.selectedText = cleaned;
    // The length counts graphemes of the cleaned text, so it has to change along with it.
    result.selectionLength = unicode::graphemeCount(cleaned);
    // Read from the raw text, because the cleaned one has lost its outer whitespace.
    result.selectionEdges = context.selectionEdges.enclosing(SelectionEdges::of(raw));
    return result;
}

// An element without a role counts as a container, since nothing shows that it is more specific. A
// list counts only with the content list subrole.
bool hasContainerRole(const SelectionContext& context) {
    if (!context.focusedElementRole) return true;
    const std::string role = loweredOrEmpty(context.focusedElementRole);
    if (role == "axlist") return loweredOrEmpty(context.focusedElementSubrole) == "axcontentlist";
    return std::find(containerRoles.begin(), containerRoles.end(), role) != containerRoles.end();
}

// A known editability settles the matter at once. Otherwise the context must route to reading, and
// either the detected mode is ambiguous or the element is a mere container.
bool shouldStabilize(const SelectionContext& initial) {
    if (initial.editability != SelectionEditability::unknown) return false;
    const auto routed = ContextRouter().route(initial);
    if (routed.effectiveMode != InteractionMode::reading) return false;
    return routed.detectedMode == InteractionMode::ambiguous || hasContainerRole(initial);
}

// Different text rules a recapture out, whatever else it shows. After that one gain is enough:
// unknown editability becomes editable, an ambiguous mode becomes definite, or reading becomes
// writing.
bool prefersRecapture(const SelectionContext& recapture, const SelectionContext& initial) {
    if (!ClipboardSelectionTextReader::hasSameText(recapture.selectedText.str(), initial.selectedText.str())) return false;
    if (initial.editability == SelectionEditability::unknown && recapture.editability == SelectionEditability::editable) {
        return true;
    }
    const ContextRouter router;
    const auto routedInitial = router.route(initial);
    const auto routedRecapture = router.route(recapture);
    if (routedInitial.detectedMode == InteractionMode::ambiguous &&
        routedRecapture.detectedMode != InteractionMode::ambiguous) {
        return true;
    }
    return routedInitial.effectiveMode == InteractionMode::reading &&
           routedRecapture.effectiveMode == InteractionMode::writing;
}

SelectionContext mergedContext(const SelectionContext& initial, const SelectionContext& recapture) {
    SelectionContext merged = recapture;
    // The initial capture was checked against a copy where it needed one; the recapture, of the
    // same characters, was not.
    merged.selectionEdges = initial.selectionEdges;
    merged.unconfirmed = initial.unconfirmed;
    // On a tie the recapture's text stays. Only a strictly better layout score brings the initial
    // text back.
    if (ClipboardSelectionTextReader::layoutScore(recapture.selectedText.str()) >=
        ClipboardSelectionTextReader::layoutScore(initial.selectedText.str())) {
        return merged;
    }
    // Text, length and language mix describe the same string, so they are taken over together.
    merged.selectedText = initial.selectedText;
    merged.selectionLength = unicode::graphemeCount(initial.selectedText.str());
    merged.languageMix = initial.languageMix;
    merged.sourceAppHint = recapture.sourceAppHint ? recapture.sourceAppHint : initial.sourceAppHint;
    merged.sourcePageHint = recapture.sourcePageHint ? recapture.sourcePageHint : initial.sourcePageHint;
    return merged;
}

}  // namespace mirvel::selection_stabilization
