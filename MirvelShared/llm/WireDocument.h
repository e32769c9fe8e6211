#pragma once

#include "llm/WireValue.h"

#include <simdjson.h>

#include <optional>
#include <string_view>

namespace mirvel::wire {

// A response body or a stream event, parsed. It reads the same texts as the general JSON reader
// (json::parse) and gives them the same values, at many times its speed: stream events arrive by
// the thousand and an answer may come as one line of megabytes.
class WireDocument {
public:
    // Nothing when the bytes are not well-formed JSON.
    static std::optional<WireDocument> parse(std::string_view bytes);

    WireValue root() const { return WireValue(document_.root()); }

private:
    WireDocument() = default;

    simdjson::dom::document document_;
};

}  // namespace mirvel::wire
