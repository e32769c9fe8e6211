#pragma once

#include "core/EnumNames.h"
#include "core/Instant.h"
#include "core/Text.h"
#include "core/Uuid.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Strict JSON reading and writing for records. Outside input never throws here: a malformed
// document or a value of the wrong type reads as nothing. The rules: required keys must be
// present and not null; optional keys read as absent when missing or null; enumerations match
// their case names exactly; no value is coerced into another type; unknown keys are ignored.
namespace mirvel::json {

using Json = nlohmann::json;

// Parses a document; nothing when it is not well-formed JSON.
std::optional<Json> parse(std::string_view text);

// Compact text of a value; invalid UTF-8 in strings is replaced rather than thrown on.
std::string dump(const Json& value);

// The code unit of a \u escape: the value of the four hexadecimal digits the text begins with,
// or nothing when it does not begin with four.
std::optional<unsigned> escapedCodeUnit(std::string_view digits);

template <typename T>
struct Coding;

template <typename T>
concept RecordCodable = requires(const T& value, const Json& json) {
    { value.toJson() } -> std::same_as<Json>;
    { T::fromJson(json) } -> std::same_as<std::optional<T>>;
};

template <typename T>
std::optional<T> decode(const Json& value) { return Coding<T>::decode(value); }

template <typename T>
Json encode(const T& value) { return Coding<T>::encode(value); }

template <>
struct Coding<bool> {
    static std::optional<bool> decode(const Json& value) {
        if (!value.is_boolean()) return std::nullopt;
        return value.get<bool>();
    }
    static Json encode(bool value) { return value; }
};

template <>
struct Coding<std::int64_t> {
    static std::optional<std::int64_t> decode(const Json& value) {
        if (value.is_number_unsigned()) {
            const auto unsignedValue = value.get<std::uint64_t>();
            if (unsignedValue > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
            return static_cast<std::int64_t>(unsignedValue);
        }
        if (value.is_number_integer()) return value.get<std::int64_t>();
        if (value.is_number_float()) {
            // A whole number written with a fraction ("3.0") is still that integer.
            const double number = value.get<double>();
            if (std::trunc(number) != number || number < -9.2e18 || number > 9.2e18) return std::nullopt;
            return static_cast<std::int64_t>(number);
        }
        return std::nullopt;
    }
    static Json encode(std::int64_t value) { return value; }
};

template <>
struct Coding<double> {
    static std::optional<double> decode(const Json& value) {
        if (!value.is_number()) return std::nullopt;
        return value.get<double>();
    }
    static Json encode(double value) { return value; }
};

template <>
struct Coding<std::string> {
    static std::optional<std::string> decode(const Json& value) {
        if (!value.is_string()) return std::nullopt;
        return value.get<std::string>();
    }
    static Json encode(const std::string& value) { return value; }
};

template <>
struct Coding<Text> {
    static std::optional<Text> decode(const Json& value) {
        if (!value.is_string()) return std::nullopt;
        return Text(value.get<std::string>());
    }
    static Json encode(const Text& value) { return value.str(); }
};

template <>
struct Coding<Instant> {
    static std::optional<Instant> decode(const Json& value) {
        if (!value.is_number()) return std::nullopt;
        return Instant{value.get<double>()};
    }
    static Json encode(const Instant& value) { return value.secondsSinceReferenceDate; }
};

template <>
struct Coding<Uuid> {
    static std::optional<Uuid> decode(const Json& value) {
        if (!value.is_string()) return std::nullopt;
        return Uuid::fromString(value.get_ref<const std::string&>());
    }
    static Json encode(const Uuid& value) { return value.string(); }
};

template <NamedEnum Enum>
struct Coding<Enum> {
    static std::optional<Enum> decode(const Json& value) {
        if (!value.is_string()) return std::nullopt;
        return enumFromName<Enum>(value.get_ref<const std::string&>());
    }
    static Json encode(Enum value) { return std::string(enumName(value)); }
};

template <RecordCodable Record>
struct Coding<Record> {
    static std::optional<Record> decode(const Json& value) { return Record::fromJson(value); }
    static Json encode(const Record& value) { return value.toJson(); }
};

template <typename Element>
struct Coding<std::vector<Element>> {
    static std::optional<std::vector<Element>> decode(const Json& value) {
        if (!value.is_array()) return std::nullopt;
        std::vector<Element> result;
        result.reserve(value.size());
        for (const auto& item : value) {
            auto decoded = Coding<Element>::decode(item);
            if (!decoded) return std::nullopt;
            result.push_back(std::move(*decoded));
        }
        return result;
    }
    static Json encode(const std::vector<Element>& value) {
        Json array = Json::array();
        for (const auto& item : value) array.push_back(Coding<Element>::encode(item));
        return array;
    }
};

// Reads the fields of one JSON object; the first missing required key or wrongly typed value
// marks the whole read as failed.
class ObjectReader {
public:
    explicit ObjectReader(const Json& value) : object_(value.is_object() ? &value : nullptr), ok_(object_ != nullptr) {}

    template <typename T>
    T required(std::string_view key) {
        const Json* value = find(key);
        if (value == nullptr || value->is_null()) return fail<T>();
        auto decoded = Coding<T>::decode(*value);
        if (!decoded) return fail<T>();
        return std::move(*decoded);
    }

    template <typename T>
    std::optional<T> optional(std::string_view key) {
        const Json* value = find(key);
        if (value == nullptr || value->is_null()) return std::nullopt;
        auto decoded = Coding<T>::decode(*value);
        if (!decoded) ok_ = false;
        return decoded;
    }

    // The raw value under a key, or null when missing; for readers with rules of their own.
    const Json* find(std::string_view key) const {
        if (object_ == nullptr) return nullptr;
        const auto found = object_->find(key);
        return found == object_->end() ? nullptr : &*found;
    }

    bool ok() const { return ok_; }

    template <typename T>
    std::optional<T> result(T&& value) const {
        if (!ok_) return std::nullopt;
        return std::optional<T>(std::forward<T>(value));
    }

private:
    template <typename T>
    T fail() {
        ok_ = false;
        return T{};
    }

    const Json* object_;
    bool ok_;
};

// Builds one JSON object; optional fields are written only when present.
class ObjectWriter {
public:
    template <typename T>
    ObjectWriter& set(std::string_view key, const T& value) {
        object_[std::string(key)] = Coding<T>::encode(value);
        return *this;
    }

    template <typename T>
    ObjectWriter& setIfPresent(std::string_view key, const std::optional<T>& value) {
        if (value) set(key, *value);
        return *this;
    }

    Json take() { return std::move(object_); }

private:
    Json object_ = Json::object();
};

}  // namespace mirvel::json
