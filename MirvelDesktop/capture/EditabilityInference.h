#pragma once

#include "model/SelectionEditability.h"
#include "platform/AccessibilityElement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirvel {

// One element's evidence for the editability of a selection.
struct EditabilityInferenceSignal {
    std::optional<bool> explicitEditable;
    std::optional<std::string> role;
    std::optional<std::string> subrole;
    bool operator==(const EditabilityInferenceSignal&) const = default;
};

// The facts about one candidate that decide whether an editable verdict deep inside a
// browser's web content stands.
struct BrowserEditableSelectionRefinementContext {
    bool sourceIsBrowser = false;
    SelectionEditability editability = SelectionEditability::unknown;
    std::optional<bool> explicitEditable;
    std::optional<std::string> role;
    std::int64_t traversalIndex = 0;
    std::int64_t selectedTextLength = 0;
    std::optional<std::int64_t> valueLength;
    std::optional<AccessibilityRect> frame;
    std::vector<std::string> parentChain;
    bool operator==(const BrowserEditableSelectionRefinementContext&) const = default;
};

// The evidence of the element and its ancestors, nearest first.
std::vector<EditabilityInferenceSignal> editabilitySignals(const AccessibilityElementRef& element);
// An explicit "AXEditable" nearest first decides; then the element's own text-entry or
// read-only role; then a read-only role among its ancestors.
SelectionEditability inferEditability(const std::vector<EditabilityInferenceSignal>& evidence);
SelectionEditability inferEditability(const AccessibilityElementRef& element);

// Browsers expose page text as large text areas; an editable verdict there is reconsidered.
SelectionEditability refineBrowserEditability(const BrowserEditableSelectionRefinementContext& context);

}  // namespace mirvel
