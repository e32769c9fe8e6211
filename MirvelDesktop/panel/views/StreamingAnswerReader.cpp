/*
 * Keeps the received text and a list of fields, each made when its key is first asked for. All the
 * getters go through field(), which resumes that key's lookup over the stored text and runs the
 * decoder once the value is whole. Later calls return the kept result.
 */
#include "panel/views/StreamingAnswerReader.h"

#include "panel/views/PartialAnswerReader.h"

#include <algorithm>

namespace mirvel {
namespace {

bool isWriting(InteractionMode mode) { return mode == InteractionMode::writing; }

}  // namespace

void StreamingAnswerReader::read(std::string_view text) {
    // The lookups hold offsets into the old text, so they stay usable only if the new text begins
    // with it; otherwise they are dropped below.
    if (text.size() >= text_.size() && text.compare(0, text_.size(), text_) == 0) {
        text_.append(text.substr(text_.size()));
        return;
    }
    text_ = text;
    fields_.clear();
}

template <typename Decode>
StreamingAnswerReader::Field& StreamingAnswerReader::field(std::string_view key, char open, char close, Decode decode) {
    // The opening character is part of the match, so one key asked for as a string and as a list
    // gets two separate fields.
    auto found = std::find_if(fields_.begin(), fields_.end(),
                              [&](const Field& field) { return field.key == key && field.open == open; });
    Field& field = found != fields_.end()
                       ? *found
                       : fields_.emplace_back(Field{std::string(key), open, {key, open, close}});
    if (field.decoded) return field;
    field.lookup.advance(text_);
    if (const auto value = field.lookup.value(text_)) {
        decode(field, *value);
        // Set even when the decoder gave nothing: a closed value will not change, so a malformed
        // one is not tried again.
        field.decoded = true;
    }
    return field;
}

std::optional<std::string> StreamingAnswerReader::stringValue(std::string_view key) {
    return field(key, '"', '"', [](Field& field, std::string_view literal) {
               field.text = partialAnswer::decodeStringLiteral(literal, 0);
           }).text;
}

std::optional<std::string> StreamingAnswerReader::primaryText(InteractionMode mode) {
    return stringValue(isWriting(mode) ? "primarySuggestion" : "meaning");
}

std::optional<std::string> StreamingAnswerReader::supportingText(InteractionMode mode) {
    return stringValue(isWriting(mode) ? "explanation" : "usage");
}

std::optional<std::string> StreamingAnswerReader::translationText() {
    // The older key is also tried while "translation" has not arrived, so the result can change
    // from one source to the other as the text grows.
    if (auto translation = stringValue("translation")) return translation;
    return stringValue("chineseInterpretation");
}

std::optional<std::vector<std::string>> StreamingAnswerReader::stringArrayValue(std::string_view key) {
    return field(key, '[', ']', [](Field& field, std::string_view fragment) {
               field.list = partialAnswer::stringList(fragment);
           }).list;
}

std::optional<CandidateCardContent> StreamingAnswerReader::candidateCardValue(std::string_view key) {
    return field(key, '{', '}', [](Field& field, std::string_view fragment) {
               field.card = partialAnswer::candidateCard(fragment);
           }).card;
}

}  // namespace mirvel
