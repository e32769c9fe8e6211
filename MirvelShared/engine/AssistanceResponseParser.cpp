#include "engine/AssistanceResponseParser.h"

#include "core/Json.h"
#include "core/Unicode.h"
#include "engine/AnswerObjectReader.h"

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

// Follows a walk through the text character by character and reports the braces it meets
// outside JSON strings.
class BraceWalker {
public:
    enum class Brace { none, opening, closing };

    Brace step(std::string_view text, std::size_t position) {
        const char c = text[position];
        if (c != '"' && c != '\\' && c != '{' && c != '}') {
            escaped_ = false;
            return Brace::none;
        }
        if (extendsPrevious(text, position + 1)) {
            escaped_ = false;
            return Brace::none;
        }
        if (inString_) {
            if (escaped_) {
                escaped_ = false;
            } else if (c == '\\') {
                escaped_ = true;
            } else if (c == '"') {
                inString_ = false;
            }
            return Brace::none;
        }
        if (c == '"') {
            inString_ = true;
            return Brace::none;
        }
        return c == '{' ? Brace::opening : c == '}' ? Brace::closing : Brace::none;
    }

private:
    bool inString_ = false;
    bool escaped_ = false;
};

// The top-level brace-balanced spans of one walk over the whole text. The string state runs on
// across the whole text, prose included.
std::vector<std::string_view> objectSpans(std::string_view text) {
    std::vector<std::string_view> spans;
    BraceWalker walker;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (walker.step(text, i)) {
        case BraceWalker::Brace::opening:
            if (depth == 0) start = i;
            ++depth;
            break;
        case BraceWalker::Brace::closing:
            if (depth >= 2) {
                --depth;
            } else if (depth == 1) {
                spans.push_back(text.substr(start, i - start + 1));
                depth = 0;
            }
            break;
        case BraceWalker::Brace::none:
            break;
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

// Required texts are lenient texts that must be present: without them the object is no answer.
std::optional<AssistanceResult> decodeWriting(const Json& object) {
    auto primarySuggestion = lenientText(member(object, "primarySuggestion"));
    auto explanation = lenientText(member(object, "explanation"));
    if (!primarySuggestion || !explanation) return std::nullopt;
    return WritingAssistResult{std::move(*primarySuggestion), flexibleList(member(object, "alternatives")),
                               std::move(*explanation), optionalCard(member(object, "learningInsight"))};
}

std::optional<AssistanceResult> decodeReading(const Json& object, bool includesTranslation) {
    auto meaning = lenientText(member(object, "meaning"));
    auto usage = lenientText(member(object, "usage"));
    if (!meaning || !usage) return std::nullopt;
    std::optional<Text> translation;
    if (includesTranslation) {
        translation = lenientText(member(object, "translation"));
        if (!translation) translation = lenientText(member(object, "chineseInterpretation"));
    }
    return ReadingAssistResult{std::move(translation), std::move(*meaning), std::move(*usage),
                               flexibleList(member(object, "alternatives")),
                               optionalCard(member(object, "saveSuggestion"))};
}

std::optional<AssistanceResult> decodeAnswer(const Json& value, InteractionMode mode, bool includesTranslation) {
    if (!value.is_object()) return std::nullopt;
    if (mode == InteractionMode::writing) return decodeWriting(value);
    return decodeReading(value, includesTranslation);
}

// Every member an answer or its card is read from.
std::vector<std::string> answerKeys() {
    return {"primarySuggestion", "alternatives", "explanation", "learningInsight",
            "meaning", "usage", "saveSuggestion", "translation", "chineseInterpretation",
            "headlinePhrase", "usageNote", "toneRegisterNote", "examples"};
}

// Where the whole text would be read as one JSON object: after a byte order mark, which the
// JSON library skips, and white space.
std::optional<std::size_t> wholeTextObjectStart(std::string_view body) {
    std::size_t start = body.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    start = std::min(body.find_first_not_of(" \t\n\r", start), body.size());
    if (start == body.size() || body[start] != '{') return std::nullopt;
    return start;
}

}  // namespace

AssistanceResult AssistanceResponseParser::parse(std::string_view text, InteractionMode mode, bool includesTranslation,
                                                 std::stop_token stop) const {
    const std::string_view body = unicode::trimmedView(text);

    // Every object a reading meets is a possible answer: the latest one that decodes is the
    // result of last resort, and the outermost one of a candidate is that candidate's answer.
    std::optional<AssistanceResult> latest;
    std::size_t latestOffset = 0;
    std::size_t candidateOffset = 0;
    std::optional<AssistanceResult> candidate;
    AnswerObjectReader reader(
        body, answerKeys(),
        [&](std::size_t offset, const json::Json& members) {
            auto result = decodeAnswer(members, mode, includesTranslation);
            if (!result) return;
            if (offset == candidateOffset) candidate = result;
            if (!latest || offset >= latestOffset) {
                latest = std::move(result);
                latestOffset = offset;
            }
        },
        stop);
    // The candidate is an answer when the JSON object read from its start fills it exactly.
    const auto answerFilling = [&](std::size_t start, std::size_t end) -> std::optional<AssistanceResult> {
        candidateOffset = start;
        candidate.reset();
        if (reader.read(start) != end) return std::nullopt;
        return std::move(candidate);
    };

    const auto spans = objectSpans(body);
    for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
        const auto start = static_cast<std::size_t>(span->data() - body.data());
        if (auto result = answerFilling(start, start + span->size())) return std::move(*result);
    }
    if (spans.empty()) {
        if (const auto start = wholeTextObjectStart(body)) {
            if (auto result = answerFilling(*start, body.size())) return std::move(*result);
        }
    }

    // A stray quote or an unclosed brace in the prose before the answer throws the walk above
    // out of step for the rest of the text. Every JSON object that starts at a later brace is
    // still found by reading from that brace, and the latest one that is an answer wins, as in
    // the walk. This counts only once everything else failed, so it never changes a result the
    // walk above already gives.
    reader.readUnreadObjects();
    if (latest) return std::move(*latest);
    throw AssistanceResponseParserError::invalidJSON();
}

}  // namespace mirvel
