/*
 * Plain values that describe the alternatives part of an answer. The state says what to show and
 * the section adds its labels; both compare by value, so an update can be checked against the last
 * one.
 */
#pragma once

#include <string>
#include <vector>

namespace mirvel {

// The alternative rewrites: ready with their texts, pending, or hidden (shown not at all).
struct StreamingAssistAlternativesState {
    enum class Kind { ready, pending, hidden };

    // Only ready() fills items; a default state counts as still on its way.
    Kind kind = Kind::pending;
    std::vector<std::string> items;

    static StreamingAssistAlternativesState ready(std::vector<std::string> items) {
        return {Kind::ready, std::move(items)};
    }
    static StreamingAssistAlternativesState pending() { return {Kind::pending, {}}; }
    static StreamingAssistAlternativesState hidden() { return {Kind::hidden, {}}; }

    bool operator==(const StreamingAssistAlternativesState&) const = default;
};

struct StreamingAssistAlternativesSection {
    std::string title;
    std::string itemLabel;
    StreamingAssistAlternativesState state;
    std::string pendingLabel;

    bool operator==(const StreamingAssistAlternativesSection&) const = default;
};

}  // namespace mirvel
