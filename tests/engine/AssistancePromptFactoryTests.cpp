/*
 * Compares the prompts built for a reading and a writing request with golden files, with and
 * without a translation language. readingRequest and writingRequest supply fixed inputs, golden
 * loads the expected text, and templateOf cuts the JSON template out of the user prompt so that it
 * can be held against responseFormatHint. The other tests check where the translation option may
 * show up and that context values are copied in as they are. A change of wording in the factory
 * needs the matching golden files changed with it.
 */
#include "engine/AssistancePromptFactory.h"

#include "core/Json.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace mirvel {
namespace {

// Golden files end with the line feed an editor adds; the texts themselves never do.
std::string golden(const std::string& name) {
    // Binary mode keeps line ends as they are stored, since the comparison is exact. The directory
    // macro has to be defined by the build.
    std::ifstream file(std::string(MIRVEL_ENGINE_GOLDEN_DIR) + "/" + name, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    std::string text = contents.str();
    // A file that cannot be opened reads as empty text, so this names the missing file.
    EXPECT_FALSE(text.empty()) << name;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

AssistanceRequest readingRequest() {
    const auto context = SelectionContext::make("  \n\nLet's circle back\nonce aligned.", Text("Safari"),
                                                 std::nullopt, SelectionEditability::unknown, 40,
                                                 LanguageMix::english, std::nullopt, std::nullopt, Instant{});
    return AssistanceRequest{context, InteractionMode::ambiguous, InteractionMode::reading, {}};
}

AssistanceRequest writingRequest() {
    // Passes an empty text for one optional argument where the reading request passes nullopt, so
    // the golden texts cover both forms.
    const auto context = SelectionContext::make("hi, could you check 这个", Text(""), Text("gmail_web"),
                                                 SelectionEditability::editable, 21, LanguageMix::mixed,
                                                 std::nullopt, std::nullopt, Instant{});
    return AssistanceRequest{context, InteractionMode::writing, InteractionMode::writing, {}};
}

const AssistancePromptOptions kJapanese{true, "Japanese"};

std::string templateOf(const Text& user) {
    // The search runs from the end because the selected text stands before the template and might
    // contain the same words.
    const std::string marker = "\n\nReturn concise JSON matching:\n";
    return user.str().substr(user.str().rfind(marker) + marker.size());
}

TEST(AssistancePromptFactory, GoldenTexts) {
    struct Case {
        const char* name;
        AssistanceRequest request;
        AssistancePromptOptions options;
        const char* system;
        const char* user;
    };
    // Both writing cases share one system file: the translation option may change the user prompt
    // there, but not the system prompt.
    const std::vector<Case> cases{
        {"reading", readingRequest(), AssistancePromptOptions::defaults(), "reading-system.txt", "reading-user.txt"},
        {"reading with translation", readingRequest(), kJapanese, "reading-translation-system.txt",
         "reading-translation-user.txt"},
        {"writing", writingRequest(), AssistancePromptOptions::defaults(), "writing-system.txt", "writing-user.txt"},
        {"writing with translation", writingRequest(), kJapanese, "writing-system.txt",
         "writing-translation-user.txt"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto prompt = AssistancePromptFactory().makePrompt(testCase.request, testCase.options);
        EXPECT_EQ(prompt.system.str(), golden(testCase.system));
        EXPECT_EQ(prompt.user.str(), golden(testCase.user));
        EXPECT_EQ(prompt.responseFormatHint.str(), templateOf(prompt.user));
        EXPECT_EQ(prompt.user.str().back(), '}');
        // Every template is itself valid JSON, also with the empty line in place of the translation.
        EXPECT_TRUE(json::parse(prompt.responseFormatHint.str()));
    }
}

TEST(AssistancePromptFactory, TranslationOptionOnlyShapesTheReadingFamily) {
    const auto writing = AssistancePromptFactory().makePrompt(writingRequest(), kJapanese);
    EXPECT_EQ(writing.system.str().find("translation"), std::string::npos);
    EXPECT_EQ(writing.responseFormatHint.str().find("translation"), std::string::npos);

    const auto reading = AssistancePromptFactory().makePrompt(readingRequest(), kJapanese);
    std::size_t occurrences = 0;
    // The total of three is taken over both prompts together, so a mention that is added, lost or
    // repeated in either one shows up.
    for (const Text* text : {&reading.system, &reading.user}) {
        for (auto at = text->str().find("Japanese"); at != std::string::npos; at = text->str().find("Japanese", at + 1))
            ++occurrences;
    }
    EXPECT_EQ(occurrences, 3u);
}

TEST(AssistancePromptFactory, ContextLinesWriteValuesUnchanged) {
    auto request = readingRequest();
    request.context.sourceAppHint = std::nullopt;
    request.context.sourcePageHint = std::nullopt;
    // The literal ends in a backslash and the letter n, not a line feed. Quotes and backslash must
    // reach the prompt without JSON escaping.
    request.context.selectedText = "line \"one\"\\n";
    const auto prompt = AssistancePromptFactory().makePrompt(request, AssistancePromptOptions::defaults());
    EXPECT_NE(prompt.user.str().find("- source_app_hint: unknown\n- source_page_hint: unknown\n"), std::string::npos);
    EXPECT_NE(prompt.user.str().find("Selected text:\nline \"one\"\\n\n\nReturn"), std::string::npos);
    // A second factory given the same input must build an equal prompt.
    EXPECT_EQ(AssistancePromptFactory().makePrompt(request, AssistancePromptOptions::defaults()), prompt);
}

}  // namespace
}  // namespace mirvel
