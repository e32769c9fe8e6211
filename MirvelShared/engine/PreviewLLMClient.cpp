/*
 * Stands in for a language model by picking a fixed JSON answer from markers found in the prompt.
 * Both complete and stream get their text from cannedAnswer; stream then cuts it with chunks and
 * sends the pieces from a worker, pausing between them. The marker strings must match the wording
 * of the prompt exactly, because a marker that is not found silently selects a fallback instead of
 * raising an error.
 */
#include "engine/PreviewLLMClient.h"

#include "core/Cancellation.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string_view>
#include <thread>
#include <utility>

namespace mirvel {
namespace {

constexpr std::string_view kWritingAnswer = R"json({
  "primarySuggestion": "Could you help me polish this message so it sounds more natural?",
  "alternatives": [
    "Could you help me make this message sound more natural?",
    "Would you mind helping me polish this message a bit?"
  ],
  "explanation": "The rewrite keeps the request polite and concise while sounding smoother in workplace chat.",
  "learningInsight": {
    "headlinePhrase": "polish this message",
    "explanation": "A natural way to ask for help improving wording without sounding stiff.",
    "usageNote": "Useful in chat or email when you want someone to improve wording or tone.",
    "toneRegisterNote": "Neutral and workplace-safe.",
    "examples": [
      "Could you polish this message before I send it?",
      "I drafted a reply, but I want to polish the message a little."
    ]
  }
})json";

// The opening brace must stay alone on its first line, since readingAnswerWithTranslation drops
// everything up to the first line break and puts its own opening there.
constexpr std::string_view kReadingAnswer = R"json({
  "meaning": "It means to revisit the topic later, usually after more information or alignment is available.",
  "usage": "Common in workplace English when teams want to delay a decision until details are clearer.",
  "alternatives": [
    "come back to this later",
    "revisit this once the details are clearer"
  ],
  "saveSuggestion": {
    "headlinePhrase": "circle back",
    "explanation": "A common business phrase for returning to a topic later.",
    "usageNote": "Useful in meetings, chats, and emails when a decision is postponed.",
    "toneRegisterNote": "Common in workplace English; can sound buzzwordy if overused.",
    "examples": [
      "Let's circle back after the client review.",
      "I'll circle back once I have the updated numbers."
    ]
  }
})json";

// Pairs a line of the prompt with the sentence to answer. The sentences are pasted into JSON
// without escaping, so they must hold no double quote, backslash or line break.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kTranslations{{
    {"translation_field_target_language: Chinese (Traditional)",
     "這句話表示稍後再回到這個話題，通常是在資訊更充分或大家達成一致之後。"},
    {"translation_field_target_language: Japanese",
     "この文は、情報がそろったり合意が取れたりした後で、後ほどこの話題に戻るという意味です。"},
    {"translation_field_target_language: Korean",
     "이 문장은 정보가 더 모이거나 합의가 된 뒤에 나중에 이 주제로 다시 돌아온다는 뜻입니다."},
    {"translation_field_target_language: Spanish",
     "Significa retomar el tema más tarde, normalmente cuando haya más información o alineación."},
    {"translation_field_target_language: French",
     "Cela signifie revenir sur le sujet plus tard, généralement lorsque l'on aura plus d'informations ou un "
     "meilleur alignement."},
    {"translation_field_target_language: German",
     "Es bedeutet, das Thema später wieder aufzugreifen, meist wenn mehr Informationen oder Abstimmung vorliegen."},
}};

// Used when the prompt holds none of the markers above, so an unlisted target language gets this
// sentence too.
constexpr std::string_view kSimplifiedChineseTranslation =
    "这句话表示稍后再回到这个话题，通常是在信息更充分或大家达成一致之后。";

bool contains(const Text& text, std::string_view part) { return text.str().find(part) != std::string::npos; }

std::string_view translationSentence(const Text& user) {
    for (const auto& [marker, sentence] : kTranslations) {
        if (contains(user, marker)) return sentence;
    }
    return kSimplifiedChineseTranslation;
}

// Makes the translation the first key of the reading answer: the result begins with a new brace
// and the translation line, then continues at the "meaning" line. The comma added here is needed
// because further keys follow.
std::string readingAnswerWithTranslation(std::string_view translation) {
    const std::string_view afterFirstLine = kReadingAnswer.substr(kReadingAnswer.find('\n') + 1);
    std::string answer = "{\n  \"translation\": \"";
    answer += translation;
    answer += "\",\n";
    answer += afterFirstLine;
    return answer;
}

}  // namespace

PreviewLLMClient::PreviewLLMClient(std::int64_t streamChunkCharacterCount, std::uint64_t streamDelayNanoseconds)
    : streamChunkCharacterCount_(std::max<std::int64_t>(streamChunkCharacterCount, 1)),
      streamDelayNanoseconds_(streamDelayNanoseconds) {}

std::string PreviewLLMClient::cannedAnswer(const AssistancePrompt& prompt) {
    // Tested first, so a writing prompt gets the writing answer even if its format hint mentions a
    // translation.
    if (contains(prompt.user, "effective_mode: writing")) return std::string(kWritingAnswer);
    if (contains(prompt.responseFormatHint, "\"translation\"")) {
        return readingAnswerWithTranslation(translationSentence(prompt.user));
    }
    return std::string(kReadingAnswer);
}

// Walks the character boundaries and cuts after every characterCount of them, so an accented
// letter or a joined emoji is never split between pieces. With a count of 2, "abcde" gives "ab",
// "cd" and "e"; joined again, the pieces give the whole text.
std::vector<std::string> PreviewLLMClient::chunks(const std::string& text, std::int64_t characterCount) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Boundaries are reported as UTF-16 offsets, not byte offsets, so the pieces must be cut from
    // this string and converted back to UTF-8.
    const icu::UnicodeString string = icu::UnicodeString::fromUTF8(text);
    characters->setText(string);

    std::int32_t pieceStart = 0;
    std::int64_t charactersInPiece = 0;
    for (std::int32_t boundary = characters->next(); boundary != icu::BreakIterator::DONE;
         boundary = characters->next()) {
        if (++charactersInPiece < characterCount) continue;
        std::string piece;
        string.tempSubStringBetween(pieceStart, boundary).toUTF8String(piece);
        pieces.push_back(std::move(piece));
        pieceStart = boundary;
        charactersInPiece = 0;
    }
    // Holds only when characters are left over: "abcd" with a count of 2 ends with pieceStart at
    // 4, the full length, and adds no empty piece.
    if (pieceStart < string.length()) {
        std::string piece;
        string.tempSubString(pieceStart).toUTF8String(piece);
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

LLMResponse PreviewLLMClient::complete(const AssistancePrompt& prompt, std::stop_token) const {
    return LLMResponse{cannedAnswer(prompt)};
}

AsyncStream<std::string> PreviewLLMClient::stream(const AssistancePrompt& prompt) const {
    // Cut before the launch, so the worker owns all it needs and refers to neither the prompt nor
    // this client. At the default size, an answer of 250 characters goes out as 96, 96 and 58.
    auto pieces = chunks(cannedAnswer(prompt), streamChunkCharacterCount_);
    const auto delay = std::chrono::nanoseconds(streamDelayNanoseconds_);
    return AsyncStream<std::string>::launch(
        [pieces = std::move(pieces), delay](StreamProducer<std::string>& producer) {
            const std::stop_token stop = producer.stopToken();
            for (const auto& piece : pieces) {
                // Checked before each piece, so nothing more is sent once a stop is seen, even
                // when there is no delay to interrupt.
                checkCancellation(stop);
                producer.yield(piece);
                if (delay.count() > 0) {
                    interruptibleSleep(delay, stop);
                } else {
                    // Without a delay, this still offers other threads, such as the one reading
                    // the stream, a turn between pieces.
                    std::this_thread::yield();
                }
            }
        });
}

}  // namespace mirvel
