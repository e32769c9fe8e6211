/*
 * Wraps the JSON library's parsing and printing so that bad input gives a result instead of an
 * exception, and decodes four hexadecimal digits.
 */
#include "core/Json.h"

namespace mirvel::json {

std::optional<Json> parse(std::string_view text) {
    // The false turns parse exceptions off; a malformed document comes back as a discarded value.
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::optional<unsigned> escapedCodeUnit(std::string_view digits) {
    if (digits.size() < 4) return std::nullopt;
    unsigned value = 0;
    // Each digit shifts the earlier ones up four bits: "004A" gives 4, then 4 * 16 + 10 = 74.
    for (const char digit : digits.substr(0, 4)) {
        value <<= 4;
        if (digit >= '0' && digit <= '9') {
            value |= static_cast<unsigned>(digit - '0');
        } else if (digit >= 'a' && digit <= 'f') {
            value |= static_cast<unsigned>(digit - 'a' + 10);
        } else if (digit >= 'A' && digit <= 'F') {
            value |= static_cast<unsigned>(digit - 'A' + 10);
        } else {
            return std::nullopt;
        }
    }
    return value;
}

}  // namespace mirvel::json
