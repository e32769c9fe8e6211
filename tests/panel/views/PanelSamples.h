/*
 * Supplies one fixed writing answer and one fixed reading answer, each both as the JSON text a
 * model sends and as the parsed outcome. Requests come first: the mode picks the selected text,
 * and progress and outcomes are wrapped around that request. The JSON functions repeat the wording
 * of the string constants and of the card by hand, so a change to one form must be made in the
 * other, or comparisons of a streamed answer with its constants fail.
 */
#pragma once

#include "engine/AssistanceStreamEvent.h"
#include "model/AssistanceOutcome.h"

#include <string>
#include <string_view>

// Answers as a model gives them, for the views' tests and pictures.
namespace mirvel::panelSamples {

inline const char* const writingSelection =
    "hey, just wanted to check if you had a chance to look at the doc i sent. let me know what u think";
inline const char* const readingSelection = "Let's circle back once the requirements are fully aligned.";

// The capture time is a constant rather than the clock, so repeated calls give the same values.
// The selection length is 1 whatever the text, so nothing should derive the text's size from it.
inline SelectionContext selection(std::string text, SelectionEditability editability) {
    return SelectionContext{.selectedText = std::move(text),
                            .sourceAppHint = Text("Notes"),
                            .editability = editability,
                            .selectionLength = 1,
                            .capturedAt = Instant{700000000}};
}

// Writing gives the editable message; any other mode gives the read-only sentence. Detected and
// effective mode are the same, so these samples do not cover a request whose two modes differ.
inline AssistanceRequest request(InteractionMode mode) {
    const bool writing = mode == InteractionMode::writing;
    return AssistanceRequest{
        .context = selection(writing ? writingSelection : readingSelection,
                             writing ? SelectionEditability::editable : SelectionEditability::readOnly),
        .detectedMode = mode,
        .effectiveMode = mode,
    };
}

// `received` is the whole text so far, not the latest piece, because each call starts a new
// builder. An empty string stands for a stream that has opened but sent nothing.
inline AssistanceStreamProgress progress(InteractionMode mode, std::string_view received,
                                         bool includesReadingTranslation = false) {
    ResponseTextBuilder builder;
    builder.append(received);
    return {request(mode), builder.snapshot(), includesReadingTranslation};
}

inline CandidateCardContent card() {
    return {
        .headlinePhrase = "circle back",
        .explanation = "To return to a topic later, once there is more to say about it.",
        .usageNote = "Common in workplace email and meetings; it signals a follow-up, not a refusal.",
        .toneRegisterNote = "Friendly and professional; a little informal for legal or academic writing.",
        .examples = {"Let's circle back on the budget next week.", "I'll circle back once I hear from the team."},
    };
}

// The same card as `card()`, field by field. The adjacent raw literals join into one line of JSON,
// and each break between them falls after a comma and a space, so no stray newline or indentation
// gets in.
inline std::string cardJson() {
    return R"({"headlinePhrase": "circle back", )"
           R"("explanation": "To return to a topic later, once there is more to say about it.", )"
           R"("usageNote": "Common in workplace email and meetings; it signals a follow-up, not a refusal.", )"
           R"("toneRegisterNote": "Friendly and professional; a little informal for legal or academic writing.", )"
           R"("examples": ["Let's circle back on the budget next week.", "I'll circle back once I hear from the team."]})";
}

// Must read exactly as the decoded `primarySuggestion` in the JSON below, since tests compare a
// streamed lead with it.
inline const char* const writingPrimary =
    "Hi, I wanted to check whether you've had a chance to look at the document I sent. "
    "I'd love to hear your thoughts.";
// The escaped quotes here are plain quotes in memory, while the JSON keeps its backslashes inside
// a raw literal; after parsing the two are equal.
inline const char* const writingExplanation =
    "Capitalised the greeting, spelled out \"u\" and \"doc\", and split the request into two "
    "sentences so it reads as a polite follow-up.";
inline const char* const firstAlternative =
    "Hello, have you had a chance to review the document I sent? Let me know what you think.";
inline const char* const secondAlternative = "Just following up on the document I sent. Any thoughts?";

// The writing answer in the template's order; `withInsight` false gives a null card.
inline std::string writingAnswerJson(bool withInsight = true) {
    // Key order matters to callers that cut this text at a marker: stopping after the
    // alternatives' closing bracket leaves the explanation and the insight still to come. The
    // literals break in the middle of sentences, so a space at a break belongs to the text.
    return std::string(R"({"primarySuggestion": "Hi, I wanted to check whether you've had a chance to look at )"
                       R"(the document I sent. I'd love to hear your thoughts.", "alternatives": ["Hello, have )"
                       R"(you had a chance to review the document I sent? Let me know what you think.", "Just )"
                       R"(following up on the document I sent. Any thoughts?"], "explanation": "Capitalised )"
                       R"(the greeting, spelled out \"u\" and \"doc\", and split the request into two sentences so )"
                       R"(it reads as a polite follow-up.", "learningInsight": )") +
           (withInsight ? cardJson() : "null") + "}";
}

inline const char* const readingMeaning =
    "Let's come back to this topic later, after everyone agrees on what is needed.";
inline const char* const readingUsage =
    "\"Circle back\" is a workplace idiom for returning to a subject; \"fully aligned\" means everyone "
    "involved agrees.";
// Goes into the JSON without escaping, so it must not contain a double quote, a backslash or a
// control character.
inline const char* const readingTranslation =
    "Volvamos a este tema cuando los requisitos est\u00e9n totalmente alineados.";

inline std::string readingAnswerJson(bool withTranslation) {
    // Without a translation the key is left out altogether, unlike the writing answer's insight,
    // which is sent as null. When present it is the last key, after the card, so a stream delivers
    // it last.
    return std::string(R"({"meaning": "Let's come back to this topic later, after everyone agrees on what is )"
                       R"(needed.", "usage": "\"Circle back\" is a workplace idiom for returning to a subject; )"
                       R"(\"fully aligned\" means everyone involved agrees.", "alternatives": ["Let's revisit )"
                       R"(this later."], "saveSuggestion": )") +
           cardJson() + (withTranslation ? std::string(R"(, "translation": ")") + readingTranslation + "\"" : "") +
           "}";
}

// Passing an empty list gives an answer with only its rewrite; leaving the argument out gives the
// same two alternatives as the JSON.
inline AssistanceOutcome writingOutcome(bool withInsight = true, std::vector<Text> alternatives = {firstAlternative,
                                                                                                    secondAlternative}) {
    WritingAssistResult result{
        .primarySuggestion = writingPrimary,
        .alternatives = std::move(alternatives),
        .explanation = writingExplanation,
    };
    // Without the insight the optional field stays unset, which matches the null in the JSON.
    if (withInsight) result.learningInsight = card();
    return {request(InteractionMode::writing), result};
}

// The two flags are independent, so a translation can be tested with or without a card. The
// defaults differ: the card is present unless refused, the translation absent unless asked for.
inline AssistanceOutcome readingOutcome(bool withTranslation = false, bool withCard = true) {
    ReadingAssistResult result{.meaning = readingMeaning, .usage = readingUsage, .alternatives = {"Let's revisit this later."}};
    if (withTranslation) result.translation = Text(readingTranslation);
    if (withCard) result.saveSuggestion = card();
    return {request(InteractionMode::reading), result};
}

}  // namespace mirvel::panelSamples
