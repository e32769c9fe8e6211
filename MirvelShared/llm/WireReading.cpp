#include "llm/WireReading.h"

#include "core/Unicode.h"

namespace mirvel::wire {

using json::Json;

std::optional<std::string> lenientText(const Json& object, std::string_view key) {
    const Json* value = json::ObjectReader(object).find(key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<std::string> joinedPartTexts(const Json& list, std::initializer_list<std::string_view> alsoTextKeys) {
    if (!list.is_array()) return std::nullopt;
    std::string joined;
    for (const Json& part : list) {
        json::ObjectReader reader(part);
        const auto text = reader.optional<std::string>("text");
        // Read only to check their type.
        for (const auto key : alsoTextKeys) reader.optional<std::string>(key);
        if (!reader.ok()) return std::nullopt;
        if (text) joined += *text;
    }
    return joined;
}

std::optional<std::string> nonBlank(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return unicode::trimmedOrNil(*text);
}

namespace {

std::optional<std::string> errorObjectMessage(const Json& error, std::string_view fallbackKey) {
    json::ObjectReader details(error);
    const auto message = details.optional<std::string>("message");
    const auto fallback = details.optional<std::string>(fallbackKey);
    if (!details.ok()) return std::nullopt;
    if (auto text = nonBlank(message)) return text;
    return nonBlank(fallback);
}

}  // namespace

std::optional<std::string> errorBodyMessage(std::string_view body, const ErrorBodyRules& rules) {
    const auto document = json::parse(body);
    if (!document) return std::nullopt;
    if (!document->is_object()) return document->is_string() ? nonBlank(document->get<std::string>()) : std::nullopt;

    if (const Json* error = json::ObjectReader(*document).find("error")) {
        if (rules.acceptsPlainStringError && error->is_string()) {
            if (auto text = nonBlank(error->get<std::string>())) return text;
        }
        if (error->is_object()) {
            if (auto text = errorObjectMessage(*error, rules.detailFallbackKey)) return text;
        }
    }
    return nonBlank(lenientText(*document, "message"));
}

}  // namespace mirvel::wire
