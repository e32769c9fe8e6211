#pragma once

#include "platform/AccessibilityElement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Typed reads of accessibility attributes and the walks over the tree around an element. A read
// that fails or gives a value of another kind is an absent value; nothing is retried.
namespace mirvel::element_reads {

using Elements = std::vector<AccessibilityElementRef>;

AccessibilityElementRef elementAttribute(std::string_view name, const AccessibilityElement& element);
// The attribute when it is text; no trimming.
std::optional<std::string> stringAttribute(std::string_view name, const AccessibilityElement& element);
// "AXEditable" as a boolean, or a number read as one.
std::optional<bool> explicitEditable(const AccessibilityElement& element);

// Drops absent entries and every element whose hash an earlier kept one has; keeps the order.
Elements uniqueElements(const Elements& elements);
// The first `limit` elements of a list attribute.
Elements childElements(const AccessibilityElement& element, std::string_view attribute, std::size_t limit);

// Breadth first from the element (itself first) through its focus, parent, visible children
// and children, down to depth 4, each element once.
Elements walkElements(const AccessibilityElementRef& start);
// The walks of every given element, concatenated, each element once.
Elements candidateElements(const Elements& focusedElements);

// The elements that hold an application's focus and the walk around them (candidateElements),
// taken at its first use: the page hint and the selection reading of one capture share it.
class FocusNeighbourhood {
public:
    explicit FocusNeighbourhood(Elements focused) : focused_(std::move(focused)) {}

    const Elements& focused() const { return focused_; }
    const Elements& walked() const {
        if (!walked_) walked_ = candidateElements(focused_);
        return *walked_;
    }

private:
    Elements focused_;
    mutable std::optional<Elements> walked_;
};

// How many ancestors tell about an element: its editability, the document it lies in (a
// paragraph in a table's cell lies three levels down).
inline constexpr std::size_t ancestorLimit = 4;

// The element and up to `limit` ancestors through "AXParent".
Elements ancestorChain(const AccessibilityElementRef& element, std::size_t limit);
// Whether the element is a document without text of its own, whose paragraphs are elements of
// their own: a word processor's.
bool isDocumentOfParagraphs(const AccessibilityElement& element);
// Whether the element lies in such a document (it or one of its ancestors is one), or holds one
// just below it, as the pane around a word processor's page does where the page takes no focus.
bool isInOrAroundADocumentOfParagraphs(const AccessibilityElementRef& element);

// "AXRole", or "Unknown", with "/" and "AXSubrole" when that is not empty.
std::vector<std::string> parentChainDescriptions(const Elements& chain);

// "AXValue" as text gives its UTF-16 length; as an attributed string its character count.
std::optional<std::int64_t> valueLength(const AccessibilityElement& element);
// "AXFrame", else "AXPosition" with "AXSize".
std::optional<AccessibilityRect> elementFrame(const AccessibilityElement& element);

}  // namespace mirvel::element_reads
