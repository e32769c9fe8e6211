#include "engine/AssistanceResponseParser.h"

#include "core/Json.h"
#include "core/Unicode.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <optional>
#include <string>
#include <vector>

namespace mirvel {
namespace {

using json::Json;

// A delimiter followed by a combining mark (or another extending scalar) forms a different
// user-perceived character with it, so it no longer delimits anything.
bool extendsPrevious(std::string_view text, std::size_t position) {
    if (position >= text.size() || static_cast<unsigned char>(text[position]) < 0x80) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto offset = static_cast<int32_t>(position);
    UChar32 c;
    U8_NEXT(bytes, offset, static_cast<int32_t>(text.size()), c);
    if (c < 0) return false;
    const auto breakClass = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
    return breakClass == U_GCB_EXTEND || breakClass == U_GCB_ZWJ || breakClass == U_GCB_SPACING_MARK;
}

// The top-level brace-balanced spans of the text, skipping braces inside JSON strings. The
// string state runs on across the whole text, prose included. With `firstOnly` the walk ends
// at the first closed span.
std::vector<std::string_view> objectSpans(std::string_view text, bool firstOnly) {
    std::vector<std::string_view> spans;
    bool inString = false;
    bool escaped = false;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '"' && c != '\\' && c != '{' && c != '}') {
            escaped = false;
            continue;
        }
        if (extendsPrevious(text, i + 1)) {
            escaped = false;
            continue;
        }
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{') {
            if (depth == 0) start = i;
            ++depth;
        } else if (c == '}') {
            if (depth >= 2) {
                --depth;
            } else if (depth == 1) {
                spans.push_back(text.substr(start, i - start + 1));
                depth = 0;
                if (firstOnly) break;
            }
        }
    }
    return spans;
}

std::optional<std::vector<std::string>> stringList(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<std::string> result;
    result.reserve(value.size());
    for (const auto& element : value) {
        if (!element.is_string()) return std::nullopt;
        result.push_back(element.get<std::string>());
    }
    return result;
}

const Json* member(const Json& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// A text, or the first non-blank element of a list of texts; trimmed.
std::optional<Text> lenientText(const Json* value) {
    if (value == nullptr) return std::nullopt;
    if (value->is_string()) {
        if (auto text = unicode::trimmedOrNil(value->get_ref<const std::string&>())) return Text(std::move(*text));
    }
    if (const auto list = stringList(*value)) {
        for (const auto& element : *list) {
            if (auto text = unicode::trimmedOrNil(element)) return Text(std::move(*text));
        }
    }
    return std::nullopt;
}

struct MissingRequiredText {};

Text requiredText(const Json& object, std::string_view key) {
    if (auto text = lenientText(member(object, key))) return std::move(*text);
    throw MissingRequiredText{};
}

// A list of texts without blanks, or a single text as a one-element list; anything else is empty.
std::vector<Text> flexibleList(const Json* value) {
    std::vector<Text> result;
    if (value == nullptr) return result;
    if (const auto list = stringList(*value)) {
        for (const auto& element : *list) {
            if (auto text = unicode::trimmedOrNil(element)) result.emplace_back(std::move(*text));
        }
    } else if (value->is_string()) {
        if (auto text = unicode::trimmedOrNil(value->get_ref<const std::string&>())) {
            result.emplace_back(std::move(*text));
        }
    }
    return result;
}

// Card fields accept only texts: a list here means the model did not follow the card's shape.
std::optional<Text> cardText(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    auto text = unicode::trimmedOrNil(value->get_ref<const std::string&>());
    if (!text) return std::nullopt;
    return Text(std::move(*text));
}

std::optional<CandidateCardContent> optionalCard(const Json* value) {
    if (value == nullptr || !value->is_object()) return std::nullopt;
    auto headlinePhrase = cardText(*value, "headlinePhrase");
    auto explanation = cardText(*value, "explanation");
    auto usageNote = cardText(*value, "usageNote");
    auto toneRegisterNote = cardText(*value, "toneRegisterNote");
    if (!headlinePhrase || !explanation || !usageNote || !toneRegisterNote) return std::nullopt;
    return CandidateCardContent{std::move(*headlinePhrase), std::move(*explanation), std::move(*usageNote),
                                std::move(*toneRegisterNote), flexibleList(member(*value, "examples"))};
}

AssistanceResult decodeWriting(const Json& object) {
    auto primarySuggestion = requiredText(object, "primarySuggestion");
    auto explanation = requiredText(object, "explanation");
    return WritingAssistResult{std::move(primarySuggestion), flexibleList(member(object, "alternatives")),
                               std::move(explanation), optionalCard(member(object, "learningInsight"))};
}

AssistanceResult decodeReading(const Json& object, bool includesTranslation) {
    auto meaning = requiredText(object, "meaning");
    auto usage = requiredText(object, "usage");
    std::optional<Text> translation;
    if (includesTranslation) {
        translation = lenientText(member(object, "translation"));
        if (!translation) translation = lenientText(member(object, "chineseInterpretation"));
    }
    return ReadingAssistResult{std::move(translation), std::move(meaning), std::move(usage),
                               flexibleList(member(object, "alternatives")),
                               optionalCard(member(object, "saveSuggestion"))};
}

std::optional<AssistanceResult> decodeCandidate(std::string_view candidate, InteractionMode mode,
                                                bool includesTranslation) {
    const auto document = json::parse(candidate);
    if (!document || !document->is_object()) return std::nullopt;
    try {
        if (mode == InteractionMode::writing) return decodeWriting(*document);
        return decodeReading(*document, includesTranslation);
    } catch (const MissingRequiredText&) {
        return std::nullopt;
    }
}

}  // namespace

AssistanceResult AssistanceResponseParser::parse(std::string_view text, InteractionMode mode,
                                                 bool includesTranslation) const {
    const std::string trimmed = unicode::trimmed(text);
    const std::string_view body = trimmed;

    const auto spans = objectSpans(body, false);
    for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
        if (auto result = decodeCandidate(*span, mode, includesTranslation)) return std::move(*result);
    }
    if (spans.empty()) {
        if (auto result = decodeCandidate(body, mode, includesTranslation)) return std::move(*result);
    }

    // A stray quote or an unclosed brace in the prose before the answer throws the walk above
    // out of step for the rest of the text. Walking afresh from each later brace finds the
    // answer again; it runs only once everything else failed, so it never changes a result
    // the walk above already gives.
    for (std::size_t open = body.rfind('{'); open != std::string_view::npos;
         open = open == 0 ? std::string_view::npos : body.rfind('{', open - 1)) {
        const auto fresh = objectSpans(body.substr(open), true);
        if (fresh.empty()) continue;
        if (auto result = decodeCandidate(fresh.front(), mode, includesTranslation)) return std::move(*result);
    }
    throw AssistanceResponseParserError::invalidJSON();
}

}  // namespace mirvel
