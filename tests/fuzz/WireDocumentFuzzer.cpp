// The hosted protocols' fast JSON reading accepts exactly the texts the general JSON reader
// accepts, and reads the same strings, arrays, objects and nulls from them, a repeated key
// keeping its last value.
#include "core/Json.h"
#include "llm/WireDocument.h"

#include <cstdlib>
#include <string_view>

namespace {

using mirvel::json::Json;
using mirvel::wire::WireValue;

bool same(const WireValue& wire, const Json& json) {
    if (json.is_null()) return wire.isNull();
    if (json.is_string()) return wire.text() == json.get_ref<const std::string&>();
    if (json.is_array()) {
        if (!wire.isArray()) return false;
        std::size_t index = 0;
        const bool alike = wire.everyElement([&](const WireValue& element) {
            return index < json.size() && same(element, json[index++]);
        });
        return alike && index == json.size();
    }
    if (json.is_object()) {
        if (!wire.isObject()) return false;
        for (const auto& [key, value] : json.items()) {
            const auto member = wire.member(key);
            if (!member || !same(*member, value)) return false;
        }
        return true;
    }
    // A number or a Boolean: neither reader is asked for more than that it is no text, list,
    // record or null.
    return !wire.isNull() && !wire.isObject() && !wire.isArray() && !wire.text();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto general = mirvel::json::parse(text);
    const auto wire = mirvel::wire::WireDocument::parse(text);
    if (general.has_value() != wire.has_value()) std::abort();
    if (general && !same(wire->root(), *general)) std::abort();
    return 0;
}
