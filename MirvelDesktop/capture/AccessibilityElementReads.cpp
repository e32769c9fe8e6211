/*
 * Turns raw accessibility attributes into typed values and gathers the elements around a focus, so
 * that a selection reader need not test value kinds itself. The walks are built on the single
 * reads: elementAttribute follows one link, childElements a list, and uniqueElements removes
 * repeats by hash. Fixed limits on depth, children and ancestors bound them, since the tree may be
 * wide or lead back to itself.
 */
#include "capture/AccessibilityElementReads.h"

#include "core/Unicode.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

namespace mirvel::element_reads {
namespace {

// The test against this depth is inclusive: elements at depths 0 to 3 are expanded, so those at
// depth 4 are listed but add no neighbours.
constexpr int walkExpansionDepth = 3;
constexpr std::size_t walkChildLimit = 12;
// A word processor's page lies inside a pane or two of its window.
constexpr int documentSearchDepth = 2;

}  // namespace

AccessibilityElementRef elementAttribute(std::string_view name, const AccessibilityElement& element) {
    const auto value = element.attribute(name);
    if (!value) return nullptr;
    const auto* found = value->as<AccessibilityElementRef>();
    return found ? *found : nullptr;
}

std::optional<std::string> stringAttribute(std::string_view name, const AccessibilityElement& element) {
    const auto value = element.attribute(name);
    if (!value) return std::nullopt;
    if (const auto* text = value->as<std::string>()) return *text;
    return std::nullopt;
}

std::optional<bool> explicitEditable(const AccessibilityElement& element) {
    const auto value = element.attribute(ax::editable);
    if (!value) return std::nullopt;
    if (const auto* flag = value->as<bool>()) return *flag;
    // Zero reads as false, other numbers as true. An absent answer stays distinct from false.
    if (const auto* number = value->as<double>()) return *number != 0;
    return std::nullopt;
}

Elements uniqueElements(const Elements& elements) {
    Elements result;
    std::unordered_set<std::size_t> seen;
    for (const auto& element : elements) {
        // The null test comes first because hash() is called through the reference; insert tells
        // whether the hash was new.
        if (element && seen.insert(element->hash()).second) result.push_back(element);
    }
    return result;
}

Elements childElements(const AccessibilityElement& element, std::string_view attribute, std::size_t limit) {
    Elements result;
    const auto value = element.attribute(attribute);
    if (!value) return result;
    const auto* list = value->as<AccessibilityValueList>();
    if (!list) return result;
    for (const auto& entry : *list) {
        // Only kept elements count towards the limit, so null entries or values of another kind
        // use up no places.
        if (result.size() == limit) break;
        if (const auto* child = entry.as<AccessibilityElementRef>(); child && *child) result.push_back(*child);
    }
    return result;
}

Elements walkElements(const AccessibilityElementRef& start) {
    Elements result;
    if (!start) return result;
    std::deque<std::pair<AccessibilityElementRef, int>> queue{{start, 0}};
    std::unordered_set<std::size_t> seen;
    while (!queue.empty()) {
        auto [element, depth] = std::move(queue.front());
        queue.pop_front();
        // Marked on leaving the queue, so an element queued several times is listed once, at the
        // shallowest depth that reached it, and a link back to a visited element ends here.
        if (!seen.insert(element->hash()).second) continue;
        result.push_back(element);
        if (depth > walkExpansionDepth) continue;
        Elements neighbours{elementAttribute(ax::focusedUIElement, *element), elementAttribute(ax::parent, *element)};
        for (auto& child : childElements(*element, ax::visibleChildren, walkChildLimit)) neighbours.push_back(std::move(child));
        for (auto& child : childElements(*element, ax::children, walkChildLimit)) neighbours.push_back(std::move(child));
        // At most 26 neighbours arise per element: focus, parent and twelve from each child list.
        // uniqueElements also drops a null focus or parent, which the hash call above could not
        // take.
        for (auto& neighbour : uniqueElements(neighbours)) queue.emplace_back(std::move(neighbour), depth + 1);
    }
    return result;
}

Elements candidateElements(const Elements& focusedElements) {
    Elements all;
    for (const auto& element : focusedElements) {
        for (auto& walked : walkElements(element)) all.push_back(std::move(walked));
    }
    // Each walk keeps its own record of visited elements, so nearby starts give overlapping lists;
    // the first occurrence stays, in the order of the starts.
    return uniqueElements(all);
}

Elements ancestorChain(const AccessibilityElementRef& element, std::size_t limit) {
    Elements chain;
    if (!element) return chain;
    chain.push_back(element);
    // The chain counts the element itself, so a limit of 4 gives at most 5 entries. The bound also
    // ends a chain whose parent links form a loop.
    while (chain.size() <= limit) {
        auto parent = elementAttribute(ax::parent, *chain.back());
        if (!parent) break;
        chain.push_back(std::move(parent));
    }
    return chain;
}

bool isDocumentOfParagraphs(const AccessibilityElement& element) {
    return stringAttribute(ax::role, element) == ax::documentRole && !element.attribute(ax::value);
}

bool isInOrAroundADocumentOfParagraphs(const AccessibilityElementRef& element) {
    const auto isOne = [](const AccessibilityElementRef& candidate) { return isDocumentOfParagraphs(*candidate); };
    const auto chain = ancestorChain(element, ancestorLimit);
    if (std::any_of(chain.begin(), chain.end(), isOne)) return true;
    // Going down, the first round tests the element's children and the second its grandchildren:
    // at most 12 elements, then 144.
    Elements level{element};
    for (int depth = 0; depth < documentSearchDepth && !level.empty(); ++depth) {
        Elements below;
        for (const auto& parent : level) {
            for (auto& child : childElements(*parent, ax::children, walkChildLimit)) below.push_back(std::move(child));
        }
        if (std::any_of(below.begin(), below.end(), isOne)) return true;
        level = std::move(below);
    }
    return false;
}

std::vector<std::string> parentChainDescriptions(const Elements& chain) {
    std::vector<std::string> descriptions;
    for (const auto& element : chain) {
        std::string description = stringAttribute(ax::role, *element).value_or("Unknown");
        if (const auto subrole = stringAttribute(ax::subrole, *element); subrole && !subrole->empty()) {
            description += "/" + *subrole;
        }
        descriptions.push_back(std::move(description));
    }
    return descriptions;
}

std::optional<std::int64_t> valueLength(const AccessibilityElement& element) {
    const auto value = element.attribute(ax::value);
    if (!value) return std::nullopt;
    // The units differ: U+1F600 alone counts 2 as plain text, being a surrogate pair, but 1 as
    // attributed text.
    if (const auto* text = value->as<std::string>()) return unicode::utf16Length(*text);
    if (const auto* attributed = value->as<AccessibilityAttributedText>()) {
        return unicode::graphemeCount(attributed->plainText);
    }
    return std::nullopt;
}

std::optional<AccessibilityRect> elementFrame(const AccessibilityElement& element) {
    if (const auto frame = element.attribute(ax::frame)) {
        if (const auto* rect = frame->as<AccessibilityRect>()) return *rect;
    }
    // Reached also when the frame is there but is not a rectangle.
    const auto position = element.attribute(ax::position);
    const auto size = element.attribute(ax::size);
    if (!position || !size) return std::nullopt;
    const auto* point = position->as<AccessibilityPoint>();
    const auto* extent = size->as<AccessibilitySize>();
    if (!point || !extent) return std::nullopt;
    return AccessibilityRect{*point, *extent};
}

}  // namespace mirvel::element_reads
