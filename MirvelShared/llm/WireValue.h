#pragma once

#include <simdjson.h>

#include <optional>
#include <string_view>

namespace mirvel::wire {

// One value of a parsed wire document (a response body or a stream event). A repeated key reads
// as its last value, as the general JSON reader reads it.
class WireValue {
public:
    explicit WireValue(simdjson::dom::element element) : element_(element) {}

    bool isNull() const { return element_.is_null(); }
    bool isObject() const { return element_.is_object(); }
    bool isArray() const { return element_.is_array(); }

    // The text when the value is a string.
    std::optional<std::string_view> text() const;

    // The value under `key`; nothing when this is not an object or has no such key.
    std::optional<WireValue> member(std::string_view key) const;

    // Calls `visit(WireValue)` for each element of an array, in order, until it returns false;
    // false when it did. Nothing is visited for any other value.
    template <typename Visit>
    bool everyElement(Visit&& visit) const {
        simdjson::dom::array elements;
        if (element_.get(elements) != simdjson::SUCCESS) return true;
        for (const simdjson::dom::element element : elements) {
            if (!visit(WireValue(element))) return false;
        }
        return true;
    }

private:
    simdjson::dom::element element_;
};

}  // namespace mirvel::wire
