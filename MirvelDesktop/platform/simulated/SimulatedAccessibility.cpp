/*
 * Makes elements that all share one timing object, so a read budget or duration set there reaches
 * each of them.
 */
#include "platform/simulated/SimulatedAccessibility.h"

namespace mirvel {

// Hash 0 is taken here; the counter for the others starts at 1.
SimulatedAccessibility::SimulatedAccessibility() : systemWide_(std::make_shared<SimulatedElement>(0, 0, timing_)) {}

AccessibilityElementRef SimulatedAccessibility::applicationElement(pid_t processIdentifier) const {
    auto& root = applications_[processIdentifier];
    if (!root) root = std::make_shared<SimulatedElement>(nextHash_++, processIdentifier, timing_);
    return root;
}

SimulatedElement& SimulatedAccessibility::application(pid_t processIdentifier) {
    applicationElement(processIdentifier);
    return *applications_.at(processIdentifier);
}

std::shared_ptr<SimulatedElement> SimulatedAccessibility::makeElement(pid_t processIdentifier,
                                                                      std::optional<std::size_t> hash) {
    // The counter moves on even when a hash is given, since the argument of value_or is evaluated
    // regardless.
    auto element = std::make_shared<SimulatedElement>(hash.value_or(nextHash_++), processIdentifier, timing_);
    elements_.push_back(element);
    return element;
}

}  // namespace mirvel
