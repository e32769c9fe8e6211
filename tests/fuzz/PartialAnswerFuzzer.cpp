// Feeds arbitrary text to the reader of a half-received answer, as the whole answer and cut at
// many points. A cut never gives a value that the whole text does not give (the translation:
// the value of one of its two keys), so a field once shown never changes or disappears. A reader
// that goes on from cut to cut gives exactly what a reader of each cut from its beginning gives.
// A string literal is given exactly when the JSON library reads the same literal, with the same
// text.
#include "StreamingAnswerFields.h"
#include "core/Json.h"

#include <cstdlib>
#include <string_view>

namespace {

using namespace mirvel;
using partialAnswer::decodeStringLiteral;

void require(bool condition) {
    if (!condition) std::abort();
}

template <typename Value>
void requireSameWhenGiven(const std::optional<Value>& cut, const std::optional<Value>& whole) {
    if (cut) require(cut == whole);
}

using Fields = testing::StreamingAnswerFields;


void checkCut(const Fields& whole, StreamingAnswerReader& wholeReader, const Fields& cut) {
    requireSameWhenGiven(cut.primary, whole.primary);
    requireSameWhenGiven(cut.supporting, whole.supporting);
    requireSameWhenGiven(cut.alternatives, whole.alternatives);
    requireSameWhenGiven(cut.card, whole.card);
    if (cut.translation) {
        require(cut.translation == wholeReader.stringValue("translation") ||
                cut.translation == wholeReader.stringValue("chineseInterpretation"));
    }
}

// The literal at the start of the text as far as its closing quote, found independently of the
// reader; nothing when it does not close.
std::optional<std::string_view> leadingLiteral(std::string_view text) {
    if (text.empty() || text.front() != '"') return std::nullopt;
    for (std::size_t index = 1; index < text.size(); ++index) {
        if (text[index] == '\\') {
            ++index;
        } else if (text[index] == '"') {
            return text.substr(0, index + 1);
        }
    }
    return std::nullopt;
}

void checkLiteralAgainstTheJsonLibrary(std::string_view text) {
    const auto decoded = decodeStringLiteral(text, 0);
    const auto literal = leadingLiteral(text);
    if (!literal) {
        require(!decoded);
        return;
    }
    const auto document = json::parse(*literal);
    const bool libraryReadsAString = document && document->is_string();
    require(decoded.has_value() == libraryReadsAString);
    if (decoded) require(*decoded == document->get_ref<const std::string&>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view whole(reinterpret_cast<const char*>(data), size);
    checkLiteralAgainstTheJsonLibrary(whole);
    // Every cut of an answer-sized text (the seeds); a few hundred spread over a longer one.
    const std::size_t step = size <= 1024 ? 1 : size / 256;
    for (const InteractionMode mode : {InteractionMode::writing, InteractionMode::reading}) {
        StreamingAnswerReader wholeReader(whole);
        const Fields wholeFields = Fields::of(wholeReader, mode);
        StreamingAnswerReader goingOn;
        for (std::size_t cut = 0; cut <= size; cut += step) {
            const std::string_view part = whole.substr(0, cut);
            StreamingAnswerReader afresh(part);
            const Fields cutFields = Fields::of(afresh, mode);
            checkCut(wholeFields, wholeReader, cutFields);
            goingOn.read(part);
            require(Fields::of(goingOn, mode) == cutFields);
        }
    }
    return 0;
}
