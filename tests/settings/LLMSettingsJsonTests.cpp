/*
 * Checks how the language model settings are read from JSON and written back, and two smaller
 * rules beside that. The reading tests are tables: each case parses a text and compares the whole
 * record with the defaults plus the few members the text should change, so an unwanted effect on
 * another member fails too. A reading also lists the members it could not use, which separates a
 * value that is absent from one that is wrong. The remaining tests cover the round trip, how
 * choosing a provider is remembered within its group, and the lookup of a target language by its
 * stored name.
 */
#include "SettingsTestSupport.h"
#include "settings/LLMSettingsReading.h"
#include "settings/ReadingTranslationTargetLanguage.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

// Empty in two cases: the text is not JSON, or it is JSON that readLLMSettings refuses, such as an
// array at the top. Callers assert on the result before they use it.
std::optional<LLMSettingsReading> read(std::string_view text) {
    const auto document = json::parse(text);
    if (!document) return std::nullopt;
    return readLLMSettings(*document);
}

TEST(MirvelLLMSettingsJson, ReadsByTheStoredFormatRules) {
    struct Case {
        const char* name;
        const char* json;
        MirvelLLMSettings expected;
    };
    const std::vector<Case> cases{
        {"empty object", "{}", MirvelLLMSettings{}},
        {"null members take defaults", R"({"selectedProvider":null,"openAI":null,"anthropic":null})",
         MirvelLLMSettings{}},
        {"a selected local model is also the last one",
         R"({"selectedProvider":"qwen36_27BLocal"})", defaultsWith([](auto& s) {
             // Set member by member and not through selectProvider, so the expected value does not
             // rest on the function that applies the same rule.
             s.selectedProvider = LLMProviderKind::qwen36_27BLocal;
             s.lastLocalModelProvider = LLMProviderKind::qwen36_27BLocal;
         })},
        {"a selected endpoint is also the last one", R"({"selectedProvider":"anthropicCompatible"})",
         defaultsWith([](auto& s) {
             s.selectedProvider = LLMProviderKind::anthropicCompatible;
             s.lastCustomAPIProvider = LLMProviderKind::anthropicCompatible;
         })},
        {"last local model outside its group", R"({"lastLocalModelProvider":"api"})", MirvelLLMSettings{}},
        {"last endpoint outside its group", R"({"lastCustomAPIProvider":"openAI"})", MirvelLLMSettings{}},
        {"last endpoint inside its group", R"({"lastCustomAPIProvider":"anthropicCompatible"})",
         defaultsWith([](auto& s) { s.lastCustomAPIProvider = LLMProviderKind::anthropicCompatible; })},
        {"unknown members are ignored",
         R"({"future":1,"gemini":{"apiKey":"","model":"gemini-9","extra":true}})",
         defaultsWith([](auto& s) { s.gemini.model = "gemini-9"; })},
        {"a record member that is absent or null takes its default",
         R"({"openAI":{"apiKey":"","model":"gpt-6-sol"},"gemini":{"apiKey":null,"model":"m"}})",
         defaultsWith([](auto& s) {
             // The organization is absent from this record and the key is null in the next. Both
             // take their defaults while the model beside them is kept.
             s.openAI.model = "gpt-6-sol";
             s.gemini.model = "m";
         })},
    };
    for (const auto& testCase : cases) {
        const auto reading = read(testCase.json);
        ASSERT_TRUE(reading) << testCase.name;
        EXPECT_EQ(reading->settings, testCase.expected) << testCase.name;
        // Absent, null, unknown and out-of-group members all count as readable. Only a value that
        // cannot be understood belongs in the list.
        EXPECT_TRUE(reading->unreadableMembers.empty()) << testCase.name;
    }
    // The text parses, so the refusal comes from readLLMSettings and not from the parser.
    EXPECT_FALSE(read(R"(["preview"])")) << "a top level that is not an object";
}

// A newer version may store a kind this one does not know, and a person may mistype a value:
// that value alone takes its default, and everything else the user set stays.
TEST(MirvelLLMSettingsJson, AValueThisVersionCannotReadCostsThatValueAlone) {
    // A sound record joined to several of the broken texts below. Each of those ends in a comma
    // before it and gets its closing brace after it. Its survival shows that one bad value does
    // not cost the rest.
    const std::string custom = R"("api":{"endpoint":"https://llm.example.org/v1","model":"m","apiKey":"","organization":"o"})";
    struct Case {
        const char* name;
        std::string json;
        MirvelLLMSettings expected;
        // Members inside a record are named with a dot, as in "openAI.model".
        std::vector<std::string> unreadable;
    };
    const auto customKept = [](MirvelLLMSettings& s) {
        s.api = {.endpoint = "https://llm.example.org/v1", .model = "m", .apiKey = "", .organization = "o"};
    };
    const std::vector<Case> cases{
        {"a kind that names no case", R"({"selectedProvider":"mistralCloud",)" + custom + "}",
         defaultsWith(customKept), {"selectedProvider"}},
        {"a kind in the wrong case", R"({"selectedProvider":"Preview","lastCustomAPIProvider":"anthropicCompatible",)" + custom + "}",
         defaultsWith([&](auto& s) {
             // Kinds are matched by exact case, so "Preview" is not accepted. The default is
             // preview as well, so the settings alone would not show the difference; the
             // unreadable list does.
             customKept(s);
             s.lastCustomAPIProvider = LLMProviderKind::anthropicCompatible;
         }),
         {"selectedProvider"}},
        {"a kind that is not text", R"({"selectedProvider":"api","lastLocalModelProvider":3,)" + custom + "}",
         defaultsWith([&](auto& s) {
             customKept(s);
             // The number 3 loses just the remembered local model. The selection next to it is
             // still applied.
             s.selectProvider(LLMProviderKind::api);
         }),
         {"lastLocalModelProvider"}},
        {"record members that are not text",
         R"({"selectedProvider":"openAI","openAI":{"apiKey":"","model":7,"organization":"org"},)"
         R"("local":{"endpoint":1,"model":"llama9","apiKey":"","organization":["o"]}})",
         defaultsWith([](auto& s) {
             // Loss is counted per member even inside a record: the model 7 takes its default
             // while "org" in the same record stays.
             s.selectProvider(LLMProviderKind::openAI);
             s.openAI.organization = "org";
             s.local.model = "llama9";
         }),
         {"openAI.model", "local.endpoint", "local.organization"}},
        {"a record that is not an object", R"({"selectedProvider":"api","api":"https://example.com","gemini":{"apiKey":"","model":"g"}})",
         defaultsWith([](auto& s) {
             // Text stands where a whole record belongs, so the record takes its defaults and is
             // listed once as "api", not once for each of its members. The selection of that
             // provider is still honoured.
             s.selectProvider(LLMProviderKind::api);
             s.gemini.model = "g";
         }),
         {"api"}},
    };
    for (const auto& testCase : cases) {
        const auto reading = read(testCase.json);
        ASSERT_TRUE(reading) << testCase.name;
        EXPECT_EQ(reading->settings, testCase.expected) << testCase.name;
        // Compares vectors, so the order of the names counts as well.
        EXPECT_EQ(reading->unreadableMembers, testCase.unreadable) << testCase.name;
    }
}

TEST(MirvelLLMSettingsJson, WritesEveryMemberCompactlyAndReadsBackEqual) {
    const MirvelLLMSettings defaults;
    const std::string written = json::dump(defaults.toJson());
    // The search covers string values too, so a default text containing a space would also fail
    // here.
    EXPECT_EQ(written.find_first_of(" \n\t"), std::string::npos) << written;
    const auto document = *json::parse(written);
    for (const char* member : {"selectedProvider", "lastLocalModelProvider", "lastCustomAPIProvider", "openAI", "gemini",
                               "local", "api", "anthropic"}) {
        EXPECT_TRUE(document.contains(member)) << member;
    }
    EXPECT_EQ(document["local"], json::parse(R"({"endpoint":"http://localhost:11434/v1/chat/completions",
        "model":"llama3.1","apiKey":"","organization":""})"));
    EXPECT_EQ(document["selectedProvider"], "preview");
    EXPECT_EQ(MirvelLLMSettings::fromJson(document), defaults);

    const auto edited = defaultsWith([](auto& s) {
        // Two selections in a row leave the local model remembered at qwen38_27BLocal while the
        // selected provider ends as api, so the round trip has to carry both.
        s.selectProvider(LLMProviderKind::qwen38_27BLocal);
        s.selectProvider(LLMProviderKind::api);
        // The spaces round the endpoint must come back. Reading and writing do not trim; trimming
        // belongs to seeding from the environment.
        s.api = {.endpoint = " https://llm.internal/v1 ", .model = "m", .apiKey = "", .organization = "org"};
        s.anthropic.model = "a";
    });
    EXPECT_EQ(MirvelLLMSettings::fromJson(edited.toJson()), edited);
}

TEST(MirvelLLMSettings, SelectProviderRemembersTheLastChoiceOfItsGroup) {
    struct Case {
        LLMProviderKind kind;
        LLMProviderKind lastLocal;
        LLMProviderKind lastCustom;
    };
    // Despite its name, local counts as a custom endpoint and not as a local model, so it moves
    // the last column. Where a case leaves a group alone, gemma4E4BLocal and api are simply the
    // defaults. The last three kinds belong to neither group.
    const std::vector<Case> cases{
        {LLMProviderKind::local, LLMProviderKind::gemma4E4BLocal, LLMProviderKind::local},
        {LLMProviderKind::anthropicCompatible, LLMProviderKind::gemma4E4BLocal, LLMProviderKind::anthropicCompatible},
        {LLMProviderKind::qwen35_2BLocal, LLMProviderKind::qwen35_2BLocal, LLMProviderKind::api},
        {LLMProviderKind::gemini, LLMProviderKind::gemma4E4BLocal, LLMProviderKind::api},
        {LLMProviderKind::openAI, LLMProviderKind::gemma4E4BLocal, LLMProviderKind::api},
        {LLMProviderKind::preview, LLMProviderKind::gemma4E4BLocal, LLMProviderKind::api},
    };
    for (const auto& testCase : cases) {
        // A new record for each case, or the choice remembered from one case would show up in the
        // next.
        MirvelLLMSettings settings;
        settings.selectProvider(testCase.kind);
        EXPECT_EQ(settings.selectedProvider, testCase.kind) << enumName(testCase.kind);
        EXPECT_EQ(settings.lastLocalModelProvider, testCase.lastLocal) << enumName(testCase.kind);
        EXPECT_EQ(settings.lastCustomAPIProvider, testCase.lastCustom) << enumName(testCase.kind);
    }
}

TEST(ReadingTranslationTargetLanguage, AcceptsOnlyTheStoredCaseNames) {
    EXPECT_EQ(readingTranslationTargetLanguage("german"), ReadingTranslationTargetLanguage::german);
    EXPECT_EQ(displayName(ReadingTranslationTargetLanguage::german), "German");
    EXPECT_EQ(displayName(ReadingTranslationTargetLanguage::chineseTraditional), "Chinese (Traditional)");
    // A capital, an empty text, a leading space and no text at all give the fallback language, so
    // there is no trimming and no case folding. "German" is the display name, not the stored one.
    for (const std::optional<std::string>& text : {std::optional<std::string>("German"), std::optional<std::string>(""),
                                                   std::optional<std::string>(" german"), std::optional<std::string>()}) {
        EXPECT_EQ(readingTranslationTargetLanguage(text), ReadingTranslationTargetLanguage::chineseSimplified);
    }
}

}  // namespace
}  // namespace mirvel
