/*
 * Checks the three steps that lead from environment variables to usable settings: choosing a
 * provider from them, taking them out of the process environment, and turning a local selection
 * into an api one. seededLLMSettings gets its variables as an argument, so its table runs without
 * touching the real environment. The test of takeProcessEnvironment does change the environment of
 * the test process and leaves none of its variables behind.
 */
#include "SettingsTestSupport.h"
#include "settings/LLMSettingsSeeding.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace mirvel {
namespace {

// With neither endpoint nor key the result is the plain defaults, even when a model or an
// organization is given. A key alone means OpenAI. Once there is an endpoint, its host decides,
// and in one case its path; a key is not needed then.
TEST(SeededLLMSettings, TheEndpointHostDecidesTheProvider) {
    struct Case {
        const char* name;
        EnvironmentVariables environment;
        MirvelLLMSettings expected;
    };
    const std::vector<Case> cases{
        {"no variables", {}, MirvelLLMSettings{}},
        {"unrelated variables only", {{"HOME", "/home/a"}}, MirvelLLMSettings{}},
        {"only a key", {{"MIRVEL_API_KEY", " sk-1 \n"}}, defaultsWith([](auto& s) {
             // Surrounding blanks are cut from the value, so " sk-1 \n" becomes "sk-1". The
             // "blank" case below follows from the same rule: a value of nothing but whitespace
             // counts as not given.
             s.selectProvider(LLMProviderKind::openAI);
             s.openAI.apiKey = "sk-1";
         })},
        {"a key, model and organization",
         {{"MIRVEL_API_KEY", "sk-1"}, {"MIRVEL_MODEL", "gpt-6-sol"}, {"MIRVEL_ORGANIZATION", "org-1"}},
         defaultsWith([](auto& s) {
             s.selectProvider(LLMProviderKind::openAI);
             s.openAI = {.apiKey = "sk-1", .model = "gpt-6-sol", .organization = "org-1"};
         })},
        {"only a model", {{"MIRVEL_MODEL", "gpt-6-sol"}}, MirvelLLMSettings{}},
        {"only an organization", {{"MIRVEL_ORGANIZATION", "org-1"}}, MirvelLLMSettings{}},
        {"endpoint and key blank", {{"MIRVEL_ENDPOINT", "  "}, {"MIRVEL_API_KEY", "\t\n"}}, MirvelLLMSettings{}},
        {"the Gemini host drops the organization",
         {{"MIRVEL_ENDPOINT", "https://generativelanguage.googleapis.com/v1beta/openai"},
          {"MIRVEL_API_KEY", "g-1"},
          {"MIRVEL_ORGANIZATION", "org-1"}},
         defaultsWith([](auto& s) {
             // The endpoint serves only to recognise the host. Neither it nor the organization
             // appears in the expected result.
             s.selectProvider(LLMProviderKind::gemini);
             s.gemini.apiKey = "g-1";
         })},
        {"the Anthropic host keeps the endpoint",
         {{"MIRVEL_ENDPOINT", " https://API.anthropic.com/v1 "}, {"MIRVEL_API_KEY", "a-1"}, {"MIRVEL_MODEL", "c-9"}},
         defaultsWith([](auto& s) {
             s.selectProvider(LLMProviderKind::anthropicCompatible);
             // The host is recognised whatever its case, but the endpoint is stored as typed,
             // capitals included, without the blanks round it.
             s.anthropic = {.endpoint = "https://API.anthropic.com/v1", .model = "c-9", .apiKey = "a-1"};
         })},
        {"a coding path on a loopback host is Anthropic-compatible",
         {{"MIRVEL_ENDPOINT", "http://127.0.0.1:8080/api/coding"}, {"MIRVEL_API_KEY", "k"}},
         defaultsWith([](auto& s) {
             // Here the path decides, not the host: a loopback address would otherwise lead to
             // api.
             s.selectProvider(LLMProviderKind::anthropicCompatible);
             s.anthropic.endpoint = "http://127.0.0.1:8080/api/coding";
             s.anthropic.apiKey = "k";
         })},
        {"a coding path followed by a slash is not",
         {{"MIRVEL_ENDPOINT", "https://llm.example.org/api/coding/"}, {"MIRVEL_API_KEY", "k"}},
         defaultsWith([](auto& s) {
             // The path has to match exactly. One more slash at its end and the endpoint is
             // treated as any other, with the slash kept in the stored text.
             s.selectProvider(LLMProviderKind::api);
             s.api.endpoint = "https://llm.example.org/api/coding/";
             s.api.apiKey = "k";
         })},
        {"a loopback host in capitals drops the organization",
         {{"MIRVEL_ENDPOINT", "http://LOCALHOST:1234/v1"},
          {"MIRVEL_API_KEY", "k"},
          {"MIRVEL_MODEL", "qwen"},
          {"MIRVEL_ORGANIZATION", "org-1"}},
         defaultsWith([](auto& s) {
             s.selectProvider(LLMProviderKind::api);
             // The organization "org-1" was given but must end up empty, because LOCALHOST is
             // recognised as loopback in spite of the capitals. The stored endpoint keeps them.
             s.api = {.endpoint = "http://LOCALHOST:1234/v1", .model = "qwen", .apiKey = "k", .organization = ""};
         })},
        {"an IPv6 loopback host drops the organization",
         {{"MIRVEL_ENDPOINT", "http://[::1]:8000"}, {"MIRVEL_ORGANIZATION", "org-1"}}, defaultsWith([](auto& s) {
             // The brackets and the port must be taken off before ::1 can be recognised. There is
             // no key either: the endpoint alone is enough to select api.
             s.selectProvider(LLMProviderKind::api);
             s.api.endpoint = "http://[::1]:8000";
         })},
        {"the OpenAI host keeps no endpoint",
         {{"MIRVEL_ENDPOINT", "https://api.openai.com/v1"}, {"MIRVEL_API_KEY", "sk-1"}, {"MIRVEL_ORGANIZATION", "o"}},
         defaultsWith([](auto& s) {
             // The same provider as for a key without an endpoint. The given address is not
             // stored, but the organization is, unlike for the Gemini host.
             s.selectProvider(LLMProviderKind::openAI);
             s.openAI.apiKey = "sk-1";
             s.openAI.organization = "o";
         })},
        {"a subdomain of a known host is just another host",
         {{"MIRVEL_ENDPOINT", "https://eu.api.openai.com/v1"}, {"MIRVEL_ORGANIZATION", "o"}},
         defaultsWith([](auto& s) {
             // Hosts are compared whole and not by their ending, so "eu.api.openai.com" is not
             // OpenAI. It is no loopback host either, so the organization stays.
             s.selectProvider(LLMProviderKind::api);
             s.api.endpoint = "https://eu.api.openai.com/v1";
             s.api.organization = "o";
         })},
        {"a bare word has no host", {{"MIRVEL_ENDPOINT", "ollama"}, {"MIRVEL_ORGANIZATION", "o"}},
         defaultsWith([](auto& s) {
             // Without a host no special rule applies. The word is stored as the endpoint as it
             // stands and the organization is kept.
             s.selectProvider(LLMProviderKind::api);
             s.api.endpoint = "ollama";
             s.api.organization = "o";
         })},
        {"an endpoint without a key still follows the host rules",
         {{"MIRVEL_ENDPOINT", "https://llm.example.org/v1"}, {"MIRVEL_MODEL", "m"}}, defaultsWith([](auto& s) {
             s.selectProvider(LLMProviderKind::api);
             s.api.endpoint = "https://llm.example.org/v1";
             s.api.model = "m";
         })},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(seededLLMSettings(testCase.environment), testCase.expected) << testCase.name;
    }
}

// A key handed over in the environment goes to the keyring; programs Mirvel starts later (the
// desktop's settings, a file manager) must not inherit it.
TEST(SeedingVariables, AreTakenOutOfTheProcessEnvironmentOnceRead) {
    const EnvironmentVariables seeding{{"MIRVEL_ENDPOINT", "https://llm.example.org/v1"},
                                       {"MIRVEL_API_KEY", "sk-env"},
                                       {"MIRVEL_MODEL", "m"},
                                       {"MIRVEL_ORGANIZATION", "org-1"}};
    // The last argument makes setenv replace a value that is already there, so the test works in a
    // shell that exports these names.
    for (const auto& [name, value] : seeding) setenv(name.c_str(), value.c_str(), 1);
    setenv("MIRVEL_TEST_UNRELATED", "kept", 1);

    // Returns the variables with their values and removes the seeding ones from the process in the
    // same call. Whoever needs them must keep this result, as a second call no longer finds them.
    const EnvironmentVariables taken = takeProcessEnvironment();
    for (const auto& [name, value] : seeding) {
        EXPECT_EQ(taken.at(name), value) << name;
        EXPECT_EQ(std::getenv(name.c_str()), nullptr) << name << " is still in the environment";
    }
    // The control: a variable that is not used for seeding must stay.
    EXPECT_STREQ(std::getenv("MIRVEL_TEST_UNRELATED"), "kept");
    EXPECT_EQ(takeProcessEnvironment().count("MIRVEL_API_KEY"), 0u);
    // Later tests run in the same process. The four seeding variables need no such cleanup, since
    // the first call removed them.
    unsetenv("MIRVEL_TEST_UNRELATED");
}

TEST(NormalizedLLMSettings, TurnsALocalSelectionIntoTheSameEndpointAsApi) {
    // The order matters. The first selection fills the remembered local model, and the last one
    // makes local both the selected and the last custom provider. The old values in api are there
    // to be overwritten.
    auto localSelected = defaultsWith([](auto& s) {
        s.selectProvider(LLMProviderKind::qwen35_2BLocal);
        s.local = {.endpoint = "http://localhost:1234/v1", .model = "m", .apiKey = "k", .organization = "o"};
        s.api = {.endpoint = "https://old.example.org", .model = "old", .apiKey = "old", .organization = ""};
        s.selectProvider(LLMProviderKind::local);
    });
    const auto normalized = normalizedLLMSettings(localSelected);
    // The local endpoint is copied into api and not moved, so both records are equal afterwards.
    // The remembered local model is left alone.
    EXPECT_EQ(normalized.selectedProvider, LLMProviderKind::api);
    EXPECT_EQ(normalized.lastCustomAPIProvider, LLMProviderKind::api);
    EXPECT_EQ(normalized.lastLocalModelProvider, LLMProviderKind::qwen35_2BLocal);
    EXPECT_EQ(normalized.api, localSelected.local);
    EXPECT_EQ(normalized.local, localSelected.local);

    for (const auto kind : {LLMProviderKind::preview, LLMProviderKind::api, LLMProviderKind::gemma4Local}) {
        auto other = localSelected;
        // Normalising depends on the selected provider. After preview or gemma4Local is chosen,
        // the last custom provider is still local, and even so the record must come back
        // unchanged.
        other.selectProvider(kind);
        EXPECT_EQ(normalizedLLMSettings(other), other) << enumName(kind);
    }
}

}  // namespace
}  // namespace mirvel
