/*
 * Judges whether a selection lies in editable text, from the accessibility attributes of an
 * element and its ancestors. editabilitySignals gathers the evidence nearest first, and
 * inferEditability depends on that order, since it takes the front entry for the element itself.
 * refineBrowserEditability is a separate second step that can only turn an editable verdict on
 * browser content into read-only.
 */
#include "capture/EditabilityInference.h"

#include "capture/AccessibilityElementReads.h"
#include "core/Unicode.h"

#include <algorithm>
#include <array>

namespace mirvel {
namespace {

constexpr std::int64_t deepTraversalIndex = 8;
constexpr double collapsedExtent = 1;
constexpr std::int64_t largeValueLength = 1200;
constexpr std::int64_t valueToSelectionRatio = 8;

bool isOneOf(const std::optional<std::string>& value, std::initializer_list<std::string_view> names) {
    return value && std::find(names.begin(), names.end(), *value) != names.end();
}

bool hasReadOnlyRole(const EditabilityInferenceSignal& entry) {
    return isOneOf(entry.role, {ax::staticTextRole, ax::linkRole, ax::webAreaRole, ax::documentRole});
}

}  // namespace

std::vector<EditabilityInferenceSignal> editabilitySignals(const AccessibilityElementRef& element) {
    std::vector<EditabilityInferenceSignal> evidence;
    for (const auto& entry : element_reads::ancestorChain(element, element_reads::ancestorLimit)) {
        evidence.push_back({element_reads::explicitEditable(*entry), element_reads::stringAttribute(ax::role, *entry),
                           element_reads::stringAttribute(ax::subrole, *entry)});
    }
    return evidence;
}

SelectionEditability inferEditability(const std::vector<EditabilityInferenceSignal>& evidence) {
    for (const auto& entry : evidence) {
        // This tests whether a value is present, not whether it is true: an explicit false on the
        // parent makes even a text field read-only when the field itself gives no value.
        if (entry.explicitEditable) {
            return *entry.explicitEditable ? SelectionEditability::editable : SelectionEditability::readOnly;
        }
    }
    if (evidence.empty()) return SelectionEditability::unknown;
    const auto& own = evidence.front();
    // Checked before the read-only roles, so that a text field inside a web area stays editable
    // although its ancestor has a read-only role.
    if (isOneOf(own.role, {ax::textFieldRole, ax::textAreaRole, ax::comboBoxRole}) ||
        isOneOf(own.subrole, {ax::searchFieldSubrole, ax::secureTextFieldSubrole})) {
        return SelectionEditability::editable;
    }
    if (std::any_of(evidence.begin(), evidence.end(), hasReadOnlyRole)) return SelectionEditability::readOnly;
    return SelectionEditability::unknown;
}

SelectionEditability inferEditability(const AccessibilityElementRef& element) {
    return inferEditability(editabilitySignals(element));
}

SelectionEditability refineBrowserEditability(const BrowserEditableSelectionRefinementContext& context) {
    if (!context.sourceIsBrowser || context.editability != SelectionEditability::editable) return context.editability;
    const bool insideWebContent =
        std::any_of(context.parentChain.begin(), context.parentChain.end(), [](const std::string& description) {
            const std::string lowered = unicode::lowercased(description);
            return lowered.find("axwebarea") != std::string::npos || lowered.find("axdocument") != std::string::npos;
        });
    if (context.role != ax::textAreaRole || context.traversalIndex < deepTraversalIndex || !insideWebContent) {
        return SelectionEditability::editable;
    }
    if (context.frame) {
        // A frame at most one unit wide or high counts as collapsed, and this outweighs even an
        // explicit editable value, which is read only afterwards.
        if (context.frame->size.width <= collapsedExtent || context.frame->size.height <= collapsedExtent) {
            return SelectionEditability::readOnly;
        }
        if (context.explicitEditable == true) return SelectionEditability::editable;
    }
    // With a value of 1600, a selection of 200 gives read-only (8 * 200 = 1600), while one of 201
    // needs 1608 and stays editable. An empty selection is left out, since any length would pass
    // the ratio.
    if (context.valueLength && *context.valueLength >= largeValueLength && context.selectedTextLength > 0 &&
        *context.valueLength >= valueToSelectionRatio * context.selectedTextLength) {
        return SelectionEditability::readOnly;
    }
    return SelectionEditability::editable;
}

}  // namespace mirvel
