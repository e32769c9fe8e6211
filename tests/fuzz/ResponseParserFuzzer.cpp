// Feeds arbitrary model answers to the response parser, and arbitrary selections to the router
// and the prompt factory. The parser may only fail with its own error, and every text it
// delivers is trimmed and never empty; routing and prompting never fail.
#include "core/Unicode.h"
#include "engine/AssistancePromptFactory.h"
#include "engine/AssistanceResponseParser.h"
#include "engine/ContextRouter.h"

#include <cstdlib>
#include <string_view>

namespace {

using namespace mirvel;

// Aborting is how a broken rule becomes a crash that the fuzzer reports. A text passes only when
// trimming leaves it unchanged, so blank text fails too.
void checkDelivered(const Text& text) {
    if (text.empty() || unicode::trimmed(text.str()) != text.str()) std::abort();
}

void checkCard(const std::optional<CandidateCardContent>& card) {
    if (!card) return;
    // The braced list holds pointers so that the four texts are checked in place, not copied into
    // it. The loop below then covers the examples, of which there may be none.
    for (const Text* text : {&card->headlinePhrase, &card->explanation, &card->usageNote, &card->toneRegisterNote})
        checkDelivered(*text);
    for (const auto& example : card->examples) checkDelivered(example);
}

// The flag says whether a translation was asked for. Only the parser's own error is caught;
// another exception escapes and ends the run as a crash.
void parse(std::string_view text, InteractionMode mode, bool translation) {
    try {
        const auto result = AssistanceResponseParser().parse(text, mode, translation);
        for (const auto& alternative : result.alternatives()) checkDelivered(alternative);
        if (const auto* writing = result.writing()) {
            checkDelivered(writing->primarySuggestion);
            checkDelivered(writing->explanation);
            checkCard(writing->learningInsight);
        } else if (const auto* reading = result.reading()) {
            checkDelivered(reading->meaning);
            checkDelivered(reading->usage);
            if (reading->translation) checkDelivered(*reading->translation);
            // A translation may be absent when asked for, but must not turn up when it was not.
            if (reading->translation && !translation) std::abort();
            checkCard(reading->saveSuggestion);
        }
    } catch (const AssistanceResponseParserError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    parse(text, InteractionMode::writing, false);
    parse(text, InteractionMode::reading, true);
    parse(text, InteractionMode::reading, false);

    // The same bytes fill every text field, so each is tried with blank, huge and odd input at
    // once.
    const auto context = SelectionContext::make(Text(text), Text(text), Text(text), SelectionEditability::unknown,
                                                std::nullopt, LanguageMix::unknown, Text(text), Text(text), Instant{});
    const auto request = ContextRouter().route(context);
    // The router has to settle on a definite mode before a prompt is made.
    if (request.effectiveMode == InteractionMode::ambiguous) std::abort();
    const auto prompt = AssistancePromptFactory().makePrompt(request, {true, Text(text)});
    // The selection has to reach the user prompt byte for byte. Empty input is found at position 0
    // and passes.
    if (prompt.user.str().find(text) == std::string::npos) std::abort();
    return 0;
}
