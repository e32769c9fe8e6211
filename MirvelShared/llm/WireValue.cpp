/*
 * Reads strings and members from a simdjson element, turning a type mismatch into nothing.
 */
#include "llm/WireValue.h"

namespace mirvel::wire {

std::optional<std::string_view> WireValue::text() const {
    std::string_view value;
    if (element_.get(value) != simdjson::SUCCESS) return std::nullopt;
    return value;
}

std::optional<WireValue> WireValue::member(std::string_view key) const {
    simdjson::dom::object members;
    if (element_.get(members) != simdjson::SUCCESS) return std::nullopt;
    std::optional<WireValue> last;
    // The scan does not stop at a match, so {"a":1,"a":2} reads as 2.
    for (auto member = members.begin(), end = members.end(); member != end; ++member) {
        if (member.key_equals(key)) last = WireValue(member.value());
    }
    return last;
}

}  // namespace mirvel::wire
