#pragma once

#include "core/Json.h"

#include <string>
#include <string_view>
#include <vector>

// The store keeps list-valued fields as the UTF-8 bytes of a compact JSON array.
namespace mirvel::packedList {

template <typename Element>
std::string pack(const std::vector<Element>& elements) {
    return json::dump(json::encode(elements));
}

// Data that is not such an array, or holds one element of the wrong kind, reads as an empty
// list: a damaged list never costs the rest of the record.
template <typename Element>
std::vector<Element> unpack(std::string_view bytes) {
    const auto document = json::parse(bytes);
    if (!document) return {};
    return json::decode<std::vector<Element>>(*document).value_or(std::vector<Element>{});
}

}  // namespace mirvel::packedList
