/*
 * Builds the system prompt, the user prompt and the JSON format hint for one request, in a reading
 * or a writing variant. The fixed texts are assembled once as constants, and the system prompt
 * strings them together in the order role, optional translation rules, card rules, closing rule.
 * The field names in these texts are the ones AssistanceResponseParser reads back, so a renamed
 * key has to change in both places. The user text ends with the format hint, which is also
 * returned on its own.
 */
#include "engine/AssistancePromptFactory.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace mirvel {
namespace {

// Puts a newline between entries but none after the last, so a text that another block follows
// needs its own. The first entry is told by its address, not by an empty result, so an empty entry
// still counts as a line: "a", "", "b" gives a blank line between a and b.
std::string joinedLines(std::initializer_list<std::string_view> lines) {
    std::string result;
    for (const auto& line : lines) {
        if (&line != lines.begin()) result += '\n';
        result += line;
    }
    return result;
}

// Adjacent literals without a comma form one entry, so the comma, not the source line, decides
// where the prompt breaks. The added newline ends the role block, because the next block is
// appended directly.
const std::string kReadingRole = joinedLines({
    "You are Mirvel, a scenario-aware English reading companion.",
    "Explain clearly, spotlight practical usage, and use source_app_hint/source_page_hint when helpful to explain "
    "tone or register. Default to understanding-first help when context is ambiguous.",
    "Return meaning and usage in English. Treat alternatives as English paraphrases, synonyms, or natural expression "
    "alternatives, never translations.",
}) + '\n';

const std::string kWritingRole = joinedLines({
    "You are Mirvel, a scenario-aware English writing companion.",
    "Rewrite for natural English that fits the current communication surface. Preserve meaning, improve clarity, and "
    "use source_app_hint/source_page_hint to calibrate tone and formality: email or document surfaces should usually "
    "stay clear and professional, while chat surfaces can be more conversational when the original intent supports "
    "it. Avoid overly risky slang or casual phrasing that changes meaning.",
    "Return primarySuggestion as the best rewrite of the selected text, alternatives as same-intent rewrite options, "
    "and explanation as a brief English rationale for the rewrite.",
}) + '\n';

// Goes into the middle of cardGuidance as one entry, so it carries no newline at its end.
const std::string kReadingModeGuidance = joinedLines({
    "In reading mode, saveSuggestion should focus on natural, reusable English from the selected text.",
    "Use real lexical material from the selected text when possible.",
});

const std::string kWritingModeGuidance = joinedLines({
    "In writing mode, evaluate primarySuggestion and every item in alternatives as equal candidates for "
    "learningInsight; do not prefer primarySuggestion merely because it is primary.",
    "Choose the single phrase, collocation, idiom, or short pattern with the greatest learning value across those "
    "rewrites. Prioritize naturalness, reusability in other contexts, relevance to the user's intended meaning, "
    "meaning preservation, and usefulness beyond ordinary vocabulary.",
    "Alternatives may contain the best learning material because they can recast the same intent more freely.",
    "Do not teach awkward wording from the original selected text unless that wording is already natural and remains "
    "useful in the rewrite.",
    "Set headlinePhrase to real lexical material from the chosen primarySuggestion or alternative so the learning "
    "item remains grounded in a rewrite you actually produced.",
});

// Starts with a newline because the card guidance before it ends without one.
const std::string kClosingRule =
    "\nReturn exactly one JSON object and nothing else. Do not include markdown fences, XML/tool tags, reasoning, "
    "analysis, <think> blocks, or text before or after the JSON.";

// The parser rejects a writing answer without primarySuggestion or explanation, while alternatives
// and learningInsight may be missing.
const std::string kWritingFormatHint = joinedLines({
    "{",
    "  \"primarySuggestion\": \"string\",",
    "  \"alternatives\": [\"string\"],",
    "  \"explanation\": \"string\",",
    "  \"learningInsight\": {",
    "    \"headlinePhrase\": \"string\",",
    "    \"explanation\": \"string\",",
    "    \"usageNote\": \"string\",",
    "    \"toneRegisterNote\": \"string\",",
    "    \"examples\": [\"string\"]",
    "  }",
    "}",
});

// Lacks the opening brace, which readingFormatHint puts in front together with the optional
// translation line.
const std::string kReadingFormatHintBody = joinedLines({
    "  \"meaning\": \"string\",",
    "  \"usage\": \"string\",",
    "  \"alternatives\": [\"string\"],",
    "  \"saveSuggestion\": {",
    "    \"headlinePhrase\": \"string\",",
    "    \"explanation\": \"string\",",
    "    \"usageNote\": \"string\",",
    "    \"toneRegisterNote\": \"string\",",
    "    \"examples\": [\"string\"]",
    "  }",
    "}",
});

// cardKey is the JSON member that holds the card: saveSuggestion for reading, learningInsight for
// writing. modeGuidance names the same member in its own text, so the two arguments must be passed
// as a matching pair.
std::string cardGuidance(std::string_view cardKey, const std::string& modeGuidance) {
    // The parser drops the whole card when one of the four texts is missing or blank, whereas
    // missing examples only leave an empty list.
    const std::string include = "If you include " + std::string(cardKey) +
                                ", include all of headlinePhrase, explanation, usageNote, toneRegisterNote, and "
                                "examples.";
    const std::string omit = "If you cannot name a concrete reusable phrase, omit " + std::string(cardKey) +
                             " entirely.";
    return joinedLines({
        "If you include the optional worth-learning card, set headlinePhrase to a concrete reusable English phrase, "
        "collocation, or short natural pattern the user could actually say again.",
        modeGuidance,
        "A short natural template such as \"Would you be open to...\" is allowed.",
        "Do not use slot-style abstractions or grammar labels such as \"[Verb]\", \"[Noun]\", \"[someone]\", "
        "\"[something]\", or labels like \"asking for feedback politely\".",
        "Do not use headlinePhrase to summarize a whole scenario, communicative goal, intent, or sentence.",
        "Write explanation, usageNote, and toneRegisterNote so the card stands on its own as a reusable learning "
        "item.",
        include,
        "You may mention broad contexts such as email, chat, meetings, or workplace English when helpful.",
        "Do not mention the user's specific request, the exact original sentence, or a one-off situation.",
        omit,
        "Good headlinePhrase examples: \"circle back\", \"take a quick look\", \"Would you be open to...\"",
        "Bad headlinePhrase examples: \"[Verb] and [Verb] the [Noun]\", \"asking for feedback politely\"",
    });
}

// Confines the target language to one field. The doubled backslash puts a backslash and the letter
// n into the prompt, since a JSON string cannot hold a raw line break.
std::string translationBlock(const std::string& language) {
    return joinedLines({
        "  Include a \"translation\" field that translates only the selected text into " + language + ".",
        "  Preserve the selected text's line breaks and paragraph breaks in the \"translation\" field; encode those "
        "breaks as JSON-escaped \"\\n\" characters inside the string.",
        "  The target language applies only to the \"translation\" field.",
        "  All other fields must remain in English: meaning, usage, alternatives, and every saveSuggestion field.",
        "  Do not translate explanations, usage notes, tone/register notes, examples, or worth-learning content "
        "into " + language + ".",
    });
}

std::string readingSystem(const AssistancePromptOptions& options) {
    const std::string translation =
        options.includesReadingTranslation ? translationBlock(options.readingTranslationTargetLanguage) : "";
    // The role already ends its line, so with translation off the next newline leaves a blank line
    // before the card rules; with it on, the same newline ends the translation block.
    return kReadingRole + translation + '\n' + cardGuidance("saveSuggestion", kReadingModeGuidance) + kClosingRule;
}

std::string writingSystem() {
    return kWritingRole + cardGuidance("learningInsight", kWritingModeGuidance) + kClosingRule;
}

// Only the second line varies: the translation field, or an empty line without it. The parser
// looks for a translation only when its own flag is set, so both must be given the same choice.
std::string readingFormatHint(bool includesTranslation) {
    return "{\n" + std::string(includesTranslation ? "  \"translation\": \"string\"," : "") + '\n' +
           kReadingFormatHintBody;
}

std::string userText(const AssistanceRequest& request, const AssistancePromptOptions& options,
                     const std::string& formatHint) {
    const SelectionContext& context = request.context;
    const std::string targetLanguage = options.includesReadingTranslation
                                           ? options.readingTranslationTargetLanguage.str() + " (translation field only)"
                                           : "none";
    // The strings concatenated here are temporaries that the list merely views. They live until
    // the end of the return statement, by which time joinedLines has copied them; a list kept for
    // later use would hold dangling views.
    return joinedLines({
        "Context:",
        "- detected_mode: " + std::string(enumName(request.detectedMode)),
        "- effective_mode: " + std::string(enumName(request.effectiveMode)),
        "- source_app_hint: " + context.sourceAppHint.value_or("unknown").str(),
        "- source_page_hint: " + context.sourcePageHint.value_or("unknown").str(),
        "- editability: " + std::string(enumName(context.editability)),
        "- selection_length: " + std::to_string(context.selectionLength),
        "- language_mix: " + std::string(enumName(context.languageMix)),
        "- translation_field_target_language: " + targetLanguage,
        "",
        "Selected text:",
        context.selectedText.str(),
        "",
        "Return concise JSON matching:",
        formatHint,
    });
}

}  // namespace

AssistancePrompt AssistancePromptFactory::makePrompt(const AssistanceRequest& request,
                                                     const AssistancePromptOptions& options) const {
    // Only the effective mode counts: a request detected as ambiguous gets the reading prompt when
    // its effective mode is reading, as does any value other than writing.
    const bool writing = request.effectiveMode == InteractionMode::writing;
    std::string formatHint = writing ? kWritingFormatHint : readingFormatHint(options.includesReadingTranslation);
    std::string system = writing ? writingSystem() : readingSystem(options);
    // Must run before the return below, which moves formatHint away.
    std::string user = userText(request, options, formatHint);
    return AssistancePrompt{std::move(system), std::move(user), std::move(formatHint)};
}

}  // namespace mirvel
