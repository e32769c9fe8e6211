#pragma once

#include "core/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The store keeps list-valued fields as the UTF-8 bytes of a compact JSON array.
namespace mirvel::packedList {

template <typename Element>
std::string pack(const std::vector<Element>& elements) {
    return json::dump(json::encode(elements));
}

// The strings of a list in the exact form that `pack` writes for lists of strings: compact, with
// the short escapes only. Nothing for any other form, which only the general JSON reader can
// tell apart from damage.
std::optional<std::vector<std::string>> readCompactStrings(std::string_view bytes);

// Data that is not such an array, or holds one element of the wrong kind, reads as an empty
// list: a damaged list never costs the rest of the record. Lists as `pack` writes them are read
// directly; every other form goes through the general JSON reader.
template <typename Element>
std::vector<Element> unpack(std::string_view bytes) {
    if (auto strings = readCompactStrings(bytes)) {
        std::vector<Element> elements;
        elements.reserve(strings->size());
        for (auto& string : *strings) {
            if constexpr (std::is_same_v<Element, Text>) {
                elements.emplace_back(std::move(string));
            } else {
                auto element = json::decode<Element>(json::Json(std::move(string)));
                if (!element) return {};
                elements.push_back(std::move(*element));
            }
        }
        return elements;
    }
    const auto document = json::parse(bytes);
    if (!document) return {};
    return json::decode<std::vector<Element>>(*document).value_or(std::vector<Element>{});
}

}  // namespace mirvel::packedList
