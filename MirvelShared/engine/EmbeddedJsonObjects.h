#pragma once

#include "core/Json.h"

#include <cstddef>
#include <functional>
#include <stop_token>
#include <string_view>

namespace mirvel {

// Finds every well-formed JSON object that begins at some "{" of a text, whatever surrounds it:
// prose, stray quotes, braces that never close. A reading starts at each brace that no earlier
// reading met as the start of an object and goes on until its value ends or stops being JSON;
// the objects nested in it come from that same reading. Two readings that are both still going
// are always in opposite string states (a quote flips both, a backslash ends the one outside a
// string), so no byte is read by more than two of them and the search is linear in the text.
class EmbeddedJsonObjects {
public:
    // Called for each object with the offset of its opening brace; an object comes after the
    // objects nested in it.
    using Visit = std::function<void(std::size_t offset, const json::Json& object)>;

    // Returns the number of bytes the readings took in together. Throws CancellationError when
    // stop is requested.
    static std::size_t read(std::string_view text, const Visit& visit, std::stop_token stop = {});
};

}  // namespace mirvel
