#pragma once

#include "platform/AccessibilityElement.h"
#include "platform/simulated/SimulatedReadTiming.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mirvel {

// A scripted accessibility element. Plain attributes hold values; element links (parent,
// children, focus) are held weakly, so a tree with parent links does not keep itself alive:
// the simulated accessibility owns every element it made.
class SimulatedElement final : public AccessibilityElement, public std::enable_shared_from_this<SimulatedElement> {
public:
    SimulatedElement(std::size_t hash, pid_t processIdentifier, std::shared_ptr<SimulatedReadTiming> timing)
        : hash_(hash), processIdentifier_(processIdentifier), timing_(std::move(timing)) {}

    std::optional<AccessibilityValue> attribute(std::string_view name) const override;
    std::optional<AccessibilityValue> parameterizedAttribute(std::string_view name,
                                                             const AccessibilityValue& parameter) const override;
    std::size_t hash() const override { return hash_; }
    std::optional<pid_t> processIdentifier() const override { return processIdentifier_; }

    SimulatedElement& set(std::string_view name, AccessibilityValue value);
    SimulatedElement& setText(std::string_view name, std::string text);
    SimulatedElement& setElement(std::string_view name, const std::shared_ptr<SimulatedElement>& element);
    SimulatedElement& setElements(std::string_view name, const std::vector<std::shared_ptr<SimulatedElement>>& elements);
    // The answer to a parameterized read, whatever its parameter; `expected` limits it to one
    // parameter value.
    SimulatedElement& setParameterized(std::string_view name, AccessibilityValue result,
                                       std::optional<AccessibilityValue> expected = std::nullopt);
    // Adds the child at the end of "AXChildren" and makes this element its "AXParent".
    SimulatedElement& appendChild(const std::shared_ptr<SimulatedElement>& child);

private:
    struct Parameterized {
        AccessibilityValue result;
        std::optional<AccessibilityValue> expected;
    };

    std::optional<AccessibilityValue> storedAttribute(std::string_view name) const;

    std::size_t hash_;
    pid_t processIdentifier_;
    std::shared_ptr<SimulatedReadTiming> timing_;
    std::map<std::string, AccessibilityValue, std::less<>> values_;
    std::map<std::string, std::weak_ptr<SimulatedElement>, std::less<>> elementLinks_;
    std::map<std::string, std::vector<std::weak_ptr<SimulatedElement>>, std::less<>> elementLists_;
    std::map<std::string, Parameterized, std::less<>> parameterized_;
};

}  // namespace mirvel
