/*
 * Reads text fields out of parsed wire JSON and picks the readable message out of an error body.
 * errorBodyMessage tries its candidates in turn, each through nonBlank, so a blank one falls
 * through to the next. RecordReader gathers type mismatches in one flag, so callers read every
 * field first and ask ok() afterwards. The string views point into the parsed document and must
 * not outlive it.
 */
#include "llm/WireReading.h"

#include "core/Unicode.h"
#include "llm/WireDocument.h"

namespace mirvel::wire {

std::optional<std::string_view> RecordReader::optionalText(std::string_view key) {
    const auto value = find(key);
    if (!value || value->isNull()) return std::nullopt;
    auto text = value->text();
    // Never set back, so a later good field cannot hide an earlier bad one.
    if (!text) ok_ = false;
    return text;
}

std::optional<std::string_view> lenientText(const WireValue& object, std::string_view key) {
    const auto value = object.member(key);
    return value ? value->text() : std::nullopt;
}

std::optional<std::string> joinedPartTexts(const WireValue& list, std::initializer_list<std::string_view> alsoTextKeys) {
    if (!list.isArray()) return std::nullopt;
    std::string joined;
    const bool readable = list.everyElement([&](const WireValue& part) {
        RecordReader reader(part);
        const auto text = reader.optionalText("text");
        // Read only to check their type.
        for (const auto key : alsoTextKeys) reader.optionalText(key);
        // One bad part discards the text joined so far: "a" followed by a part whose text is 5
        // gives nothing.
        if (!reader.ok()) return false;
        if (text) joined += *text;
        return true;
    });
    if (!readable) return std::nullopt;
    // An empty list ends here with an empty string, not with nothing.
    return joined;
}

std::optional<std::string> nonBlank(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    return unicode::trimmedOrNil(*text);
}

namespace {

std::optional<std::string> errorObjectMessage(const WireValue& error, std::string_view fallbackKey) {
    RecordReader details(error);
    const auto message = details.optionalText("message");
    const auto fallback = details.optionalText(fallbackKey);
    // A wrong type in either field discards both, and errorBodyMessage moves on to the top-level
    // message.
    if (!details.ok()) return std::nullopt;
    if (auto text = nonBlank(message)) return text;
    return nonBlank(fallback);
}

}  // namespace

std::optional<std::string> errorBodyMessage(std::string_view body, const ErrorBodyRules& rules) {
    const auto document = WireDocument::parse(body);
    if (!document) return std::nullopt;
    const WireValue root = document->root();
    if (!root.isObject()) return nonBlank(root.text());

    if (const auto error = root.member("error")) {
        if (rules.acceptsPlainStringError) {
            if (auto text = nonBlank(error->text())) return text;
        }
        if (error->isObject()) {
            if (auto text = errorObjectMessage(*error, rules.detailFallbackKey)) return text;
        }
    }
    return nonBlank(lenientText(root, "message"));
}

}  // namespace mirvel::wire
