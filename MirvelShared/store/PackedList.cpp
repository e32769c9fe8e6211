/*
 * Reads a packed string list in a single pass over its bytes, building no general JSON tree. The
 * function works as a strict recogniser: the first byte that departs from the compact form ends it
 * with no result, and `unpack` in the header then hands the same bytes to the general JSON reader.
 * Giving up here therefore costs time, not data.
 */
#include "store/PackedList.h"

#include "core/Unicode.h"

#include <array>

namespace mirvel::packedList {
namespace {

// The bytes that stand for themselves inside a JSON string.
constexpr std::array<bool, 256> plainBytes = [] {
    std::array<bool, 256> plain{};
    for (std::size_t byte = 0x20; byte < plain.size(); ++byte) plain[byte] = byte != '"' && byte != '\\';
    return plain;
}();

bool isPlain(char byte) { return plainBytes[static_cast<unsigned char>(byte)]; }

std::optional<char> shortEscape(char letter) {
    switch (letter) {
    case '"': return '"';
    case '\\': return '\\';
    case '/': return '/';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<std::vector<std::string>> readCompactStrings(std::string_view bytes) {
    if (bytes.size() < 2 || bytes.front() != '[' || bytes.back() != ']') return std::nullopt;
    // Everything between the brackets.
    const std::string_view items = bytes.substr(1, bytes.size() - 2);
    std::vector<std::string> strings;
    std::size_t at = 0;
    while (at < items.size()) {
        // Each string after the first needs a comma before it. A trailing comma, as in `["a",]`,
        // is consumed here and then fails the next check, because no quote follows it.
        if (!strings.empty() && items[at++] != ',') return std::nullopt;
        if (at == items.size() || items[at++] != '"') return std::nullopt;
        std::string text;
        unsigned char highBits = 0;
        while (true) {
            const std::size_t run = at;
            while (at < items.size() && isPlain(items[at])) highBits |= static_cast<unsigned char>(items[at++]);
            text.append(items.substr(run, at - run));
            if (at == items.size()) return std::nullopt;
            if (items[at] == '"') break;
            // A raw control byte also stops the run above and is refused here, as is a backslash
            // with nothing after it.
            if (items[at] != '\\' || at + 1 == items.size()) return std::nullopt;
            const auto escaped = shortEscape(items[at + 1]);
            if (!escaped) return std::nullopt;
            text.push_back(*escaped);
            at += 2;
        }
        ++at;
        // `highBits` gathers the bits of the unescaped bytes, so it reaches 0x80 only if one of
        // them was not ASCII; pure ASCII text skips the UTF-8 check.
        if (highBits >= 0x80 && !unicode::isValidUtf8(text)) return std::nullopt;
        strings.push_back(std::move(text));
    }
    // For `[]` the loop never runs and the result is an empty list, which is distinct from no
    // result.
    return strings;
}

}  // namespace mirvel::packedList
