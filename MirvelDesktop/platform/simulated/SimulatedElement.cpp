/*
 * Answers reads from four maps that the setters fill, charging each attribute read, plain or
 * parameterized, to the shared timing object first. A plain read tries values, then single links,
 * then lists, and the first map holding the name decides the answer. Storing a name again replaces
 * what the same map held under it, and each setter returns the element so that calls chain.
 */
#include "platform/simulated/SimulatedElement.h"

namespace mirvel {

std::optional<AccessibilityValue> SimulatedElement::attribute(std::string_view name) const {
    // Time is spent before the lookup, so an unknown name costs as much as a known one, and a read
    // cut short looks to the caller like a missing attribute.
    if (!timing_->takeRead()) return std::nullopt;
    return storedAttribute(name);
}

std::optional<AccessibilityValue> SimulatedElement::storedAttribute(std::string_view name) const {
    if (const auto value = values_.find(name); value != values_.end()) return value->second;
    if (const auto link = elementLinks_.find(name); link != elementLinks_.end()) {
        if (auto element = link->second.lock()) return AccessibilityValue{AccessibilityElementRef(std::move(element))};
        // An expired link ends the search: a list under the same name is not tried.
        return std::nullopt;
    }
    if (const auto list = elementLists_.find(name); list != elementLists_.end()) {
        AccessibilityValueList values;
        for (const auto& weak : list->second) {
            // Expired elements are skipped: three links with one gone give two values, and with
            // all gone an empty list rather than nothing.
            if (auto element = weak.lock()) values.push_back({AccessibilityElementRef(std::move(element))});
        }
        return AccessibilityValue{std::move(values)};
    }
    return std::nullopt;
}

std::optional<AccessibilityValue> SimulatedElement::parameterizedAttribute(std::string_view name,
                                                                           const AccessibilityValue& parameter) const {
    if (!timing_->takeRead()) return std::nullopt;
    const auto found = parameterized_.find(name);
    if (found == parameterized_.end()) return std::nullopt;
    if (found->second.expected && *found->second.expected != parameter) return std::nullopt;
    return found->second.result;
}

SimulatedElement& SimulatedElement::set(std::string_view name, AccessibilityValue value) {
    values_.insert_or_assign(std::string(name), std::move(value));
    return *this;
}

SimulatedElement& SimulatedElement::setText(std::string_view name, std::string text) {
    return set(name, AccessibilityValue{std::move(text)});
}

SimulatedElement& SimulatedElement::setElement(std::string_view name, const std::shared_ptr<SimulatedElement>& element) {
    elementLinks_.insert_or_assign(std::string(name), element);
    return *this;
}

SimulatedElement& SimulatedElement::setElements(std::string_view name,
                                                const std::vector<std::shared_ptr<SimulatedElement>>& elements) {
    elementLists_.insert_or_assign(std::string(name),
                                   std::vector<std::weak_ptr<SimulatedElement>>(elements.begin(), elements.end()));
    return *this;
}

SimulatedElement& SimulatedElement::setParameterized(std::string_view name, AccessibilityValue result,
                                                     std::optional<AccessibilityValue> expected) {
    parameterized_.insert_or_assign(std::string(name), Parameterized{std::move(result), std::move(expected)});
    return *this;
}

SimulatedElement& SimulatedElement::appendChild(const std::shared_ptr<SimulatedElement>& child) {
    elementLists_[std::string(ax::children)].push_back(child);
    // shared_from_this() throws unless a shared_ptr already owns this element. An earlier parent's
    // list still holds the child; only the child's parent link moves.
    child->setElement(ax::parent, shared_from_this());
    return *this;
}

}  // namespace mirvel
