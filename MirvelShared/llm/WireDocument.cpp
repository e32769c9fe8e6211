#include "llm/WireDocument.h"

#include "core/Json.h"

#include <cstddef>

namespace mirvel::wire {
namespace {

namespace dom = simdjson::dom;

// Bodies larger than this get a parser of their own, so that a thread keeps no memory of one
// huge body for the small events that follow.
constexpr std::size_t reusedParserLimit = std::size_t{1} << 20;

bool parseInto(dom::document& document, std::string_view bytes) {
    dom::element root;
    if (bytes.size() <= reusedParserLimit) {
        thread_local dom::parser parser;
        return parser.parse_into_document(document, bytes.data(), bytes.size()).get(root) == simdjson::SUCCESS;
    }
    dom::parser parser;
    return parser.parse_into_document(document, bytes.data(), bytes.size()).get(root) == simdjson::SUCCESS;
}

}  // namespace

std::optional<WireDocument> WireDocument::parse(std::string_view bytes) {
    WireDocument parsed;
    if (parseInto(parsed.document_, bytes)) return parsed;
    // The fast reader refuses a few texts that are still JSON: integers beyond 64 bits, nesting
    // deeper than a thousand levels, a leading byte-order mark. The general reader decides; what
    // it accepts is written again in a form the fast reader takes (large integers as numbers
    // with an exponent), with room for any depth: every level takes at least two bytes.
    const auto document = json::parse(bytes);
    if (!document) return std::nullopt;
    const std::string rewritten = json::dump(*document);
    dom::parser parser;
    dom::element root;
    if (parser.allocate(rewritten.size(), rewritten.size() / 2 + 1) != simdjson::SUCCESS ||
        parser.parse_into_document(parsed.document_, rewritten.data(), rewritten.size()).get(root) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace mirvel::wire
