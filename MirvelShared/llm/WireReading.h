#pragma once

#include "llm/WireValue.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// Reading rules that the hosted protocols' wire records share.
namespace mirvel::wire {

// The fields of one record: a missing key and JSON null both read as absent; the first field of
// another type than the one asked for marks the whole record as failed.
class RecordReader {
public:
    explicit RecordReader(const WireValue& value) : object_(value.isObject() ? std::optional(value) : std::nullopt) {}

    // The raw value under a key (null included), for fields with rules of their own.
    std::optional<WireValue> find(std::string_view key) const { return object_ ? object_->member(key) : std::nullopt; }

    std::optional<std::string_view> optionalText(std::string_view key);

    // False when this is no object or a field had the wrong type.
    bool ok() const { return object_.has_value() && ok_; }

private:
    std::optional<WireValue> object_;
    bool ok_ = true;
};

// A text field that never fails its record: the value when it is a string, else nothing.
std::optional<std::string_view> lenientText(const WireValue& object, std::string_view key);

// The text trimmed; nothing when there is no text or only white space.
std::optional<std::string> nonBlank(std::optional<std::string_view> text);

// The "text" values of a list of objects joined with nothing between them; a part without
// "text" adds nothing. Nothing when the value is not such a list, or when a part's "text" or
// one of `alsoTextKeys` holds a value that is not a string.
std::optional<std::string> joinedPartTexts(const WireValue& list, std::initializer_list<std::string_view> alsoTextKeys = {});

struct ErrorBodyRules {
    // Whether an "error" given as a plain string is the message.
    bool acceptsPlainStringError = false;
    // The field of an "error" object read when its "message" is blank.
    std::string_view detailFallbackKey;
};

// The message of an error body: the "error" (string, when the rules accept it, or object), then
// the top-level "message", then a body that is a single JSON string. Trimmed and never blank.
std::optional<std::string> errorBodyMessage(std::string_view body, const ErrorBodyRules& rules);

}  // namespace mirvel::wire
