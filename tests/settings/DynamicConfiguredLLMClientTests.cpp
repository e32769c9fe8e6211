#include "SettingsTestSupport.h"
#include "core/Unicode.h"
#include "engine/PreviewLLMClient.h"
#include "llm/AnthropicCompatibleLLMClient.h"
#include "llm/OpenAICompatibleLLMClient.h"
#include "local/MLXManagedLocalLLMClient.h"
#include "settings/ConfiguredLLMClientError.h"
#include "settings/DynamicConfiguredLLMClient.h"

#include <gtest/gtest.h>

#include <functional>

namespace mirvel {
namespace {

using Kind = ConfiguredLLMClientError::Kind;

MirvelLLMSettings selecting(LLMProviderKind kind, const std::function<void(MirvelLLMSettings&)>& change = {}) {
    MirvelLLMSettings settings;
    settings.selectProvider(kind);
    if (change) change(settings);
    return settings;
}

// The error makeClient fails with, or nothing when it builds a client.
std::optional<std::pair<Kind, std::string>> failureOf(const MirvelLLMSettings& settings) {
    try {
        DynamicConfiguredLLMClient::makeClient(settings);
        return std::nullopt;
    } catch (const ConfiguredLLMClientError& error) {
        return std::pair{error.kind(), error.message()};
    }
}

OpenAICompatibleConfiguration openAICompatibleConfiguration(const MirvelLLMSettings& settings) {
    const auto client = std::dynamic_pointer_cast<const OpenAICompatibleLLMClient>(
        DynamicConfiguredLLMClient::makeClient(settings));
    if (!client) throw std::logic_error("not an OpenAI-compatible client");
    return client->configuration();
}

AnthropicCompatibleConfiguration anthropicConfiguration(const MirvelLLMSettings& settings) {
    const auto client = std::dynamic_pointer_cast<const AnthropicCompatibleLLMClient>(
        DynamicConfiguredLLMClient::makeClient(settings));
    if (!client) throw std::logic_error("not an Anthropic-compatible client");
    return client->configuration();
}

TEST(DynamicConfiguredLLMClientMakeClient, FailsWithTheProviderNamedInTheText) {
    struct Case {
        const char* name;
        MirvelLLMSettings settings;
        std::optional<std::pair<Kind, std::string>> expected;
    };
    const std::vector<Case> cases{
        {"preview with nothing else usable", selecting(LLMProviderKind::preview, [](auto& s) {
             s.openAI.model = "";
             s.api.endpoint = "nonsense";
         }), std::nullopt},
        {"OpenAI with a key of spaces", selecting(LLMProviderKind::openAI, [](auto& s) { s.openAI.apiKey = "  "; }),
         std::pair{Kind::missingAPIKey, "OpenAI is selected, but no API key has been configured yet."}},
        {"OpenAI without a model", selecting(LLMProviderKind::openAI, [](auto& s) {
             s.openAI.apiKey = "sk-1";
             s.openAI.model = "\n";
         }), std::pair{Kind::missingModel, "OpenAI is selected, but no model has been configured yet."}},
        {"Gemini without a key", selecting(LLMProviderKind::gemini),
         std::pair{Kind::missingAPIKey, "Gemini is selected, but no API key has been configured yet."}},
        {"Gemini without a model", selecting(LLMProviderKind::gemini, [](auto& s) {
             s.gemini.apiKey = "g";
             s.gemini.model = "";
         }), std::pair{Kind::missingModel, "Gemini is selected, but no model has been configured yet."}},
        {"an endpoint without a model", selecting(LLMProviderKind::api),
         std::pair{Kind::missingModel, "OpenAI Compatible is selected, but no model has been configured yet."}},
        {"the endpoint is checked before the model", selecting(LLMProviderKind::api, [](auto& s) {
             s.api.endpoint = "ollama";
         }), std::pair{Kind::invalidEndpoint, "OpenAI Compatible needs an HTTP or HTTPS URL with a valid host."}},
        {"a local endpoint needs no key", selecting(LLMProviderKind::local), std::nullopt},
        {"a local endpoint without a host", selecting(LLMProviderKind::local, [](auto& s) {
             s.local.endpoint = "http:///v1";
         }), std::pair{Kind::invalidEndpoint, "Local LLM needs an HTTP or HTTPS URL with a valid host."}},
        {"Anthropic-compatible without a model", selecting(LLMProviderKind::anthropicCompatible),
         std::pair{Kind::missingModel, "Anthropic Compatible is selected, but no model has been configured yet."}},
        {"Anthropic-compatible with a bad endpoint", selecting(LLMProviderKind::anthropicCompatible, [](auto& s) {
             s.anthropic.endpoint = "ftp://api.example.org";
             s.anthropic.model = "m";
         }), std::pair{Kind::invalidEndpoint, "Anthropic Compatible needs an HTTP or HTTPS URL with a valid host."}},
        {"a managed local model", selecting(LLMProviderKind::qwen38_27BLocal), std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(failureOf(testCase.settings), testCase.expected) << testCase.name;
    }
}

TEST(DynamicConfiguredLLMClientMakeClient, AcceptsOnlyHTTPEndpointsWithAHostAndNothingElse) {
    struct Case {
        const char* endpoint;
        bool valid;
    };
    const std::vector<Case> cases{
        {"localhost:11434", false},
        {"ftp://llm.example.org/v1", false},
        {"http://llm.example .org/v1", false},
        {"http://llm.example.org/my api", false},
        {"http://user@llm.example.org/v1", false},
        {"http://user:secret@llm.example.org/v1", false},
        {"http://llm.example.org/v1#part", false},
        {"http:///v1", false},
        {"https://", false},
        {"", false},
        {"HTTPS://llm.example.org/v1", true},
        {" \thttp://127.0.0.1:8080/v1\n", true},
        {"http://[::1]:8080", true},
    };
    for (const auto& testCase : cases) {
        const auto settings = selecting(LLMProviderKind::api, [&](auto& s) {
            s.api.endpoint = testCase.endpoint;
            s.api.model = "m";
        });
        const auto failure = failureOf(settings);
        EXPECT_EQ(!failure.has_value(), testCase.valid) << "\"" << testCase.endpoint << "\"";
        if (failure) {
            EXPECT_EQ(failure->first, Kind::invalidEndpoint) << testCase.endpoint;
        }
    }
}

TEST(DynamicConfiguredLLMClientMakeClient, CompletesTheEndpointPaths) {
    struct Case {
        const char* endpoint;
        const char* chatURL;
        const char* messagesURL;
    };
    const std::vector<Case> cases{
        {"http://localhost:11434", "http://localhost:11434/chat/completions", "http://localhost:11434/v1/messages"},
        {"https://llm.example.org/", "https://llm.example.org/chat/completions", "https://llm.example.org/v1/messages"},
        {"https://llm.example.org/v1", "https://llm.example.org/v1/chat/completions",
         "https://llm.example.org/v1/messages"},
        {"https://llm.example.org/v1/chat/completions/", "https://llm.example.org/v1/chat/completions",
         "https://llm.example.org/v1/chat/completions/v1/messages"},
        {"https://llm.example.org/v1/messages", "https://llm.example.org/v1/messages/chat/completions",
         "https://llm.example.org/v1/messages"},
        {"https://llm.example.org/messages", "https://llm.example.org/messages/chat/completions",
         "https://llm.example.org/messages/v1/messages"},
        {"https://llm.example.org:8443/v1?tenant=a%20b", "https://llm.example.org:8443/v1/chat/completions?tenant=a%20b",
         "https://llm.example.org:8443/v1/messages?tenant=a%20b"},
        {"https://llm.example.org/team%2Fone/v1//", "https://llm.example.org/team%2Fone/v1/chat/completions",
         "https://llm.example.org/team%2Fone/v1/messages"},
    };
    for (const auto& testCase : cases) {
        const auto chat = openAICompatibleConfiguration(selecting(LLMProviderKind::api, [&](auto& s) {
            s.api.endpoint = testCase.endpoint;
            s.api.model = "m";
        }));
        EXPECT_EQ(chat.endpoint, testCase.chatURL) << testCase.endpoint;
        const auto messages = anthropicConfiguration(selecting(LLMProviderKind::anthropicCompatible, [&](auto& s) {
            s.anthropic.endpoint = testCase.endpoint;
            s.anthropic.model = "m";
        }));
        EXPECT_EQ(messages.endpoint, testCase.messagesURL) << testCase.endpoint;
    }
}

TEST(DynamicConfiguredLLMClientMakeClient, ChoosesTemperatureAndReasoningByModel) {
    struct Case {
        LLMProviderKind kind;
        const char* model;
        std::optional<double> temperature;
        std::optional<std::string> reasoningEffort;
    };
    const std::vector<Case> cases{
        {LLMProviderKind::openAI, "gpt-6-luna", std::nullopt, "none"},
        {LLMProviderKind::openAI, " gpt-6-luna-2026-05 ", std::nullopt, "none"},
        {LLMProviderKind::openAI, "gpt-6.1-terra", std::nullopt, "none"},
        {LLMProviderKind::openAI, "gpt-6-sol", std::nullopt, "none"},
        {LLMProviderKind::openAI, "gpt-6-nova", std::nullopt, "low"},
        {LLMProviderKind::openAI, "gpt-6-lunar", std::nullopt, "low"},
        {LLMProviderKind::openAI, "gpt-6.2", std::nullopt, "low"},
        {LLMProviderKind::openAI, "GPT-6-luna", 0.4, std::nullopt},
        {LLMProviderKind::openAI, "gpt-60", 0.4, std::nullopt},
        {LLMProviderKind::openAI, "gpt-5.5", 0.4, std::nullopt},
        {LLMProviderKind::gemini, "gemini-3.8-flash", std::nullopt, std::nullopt},
        {LLMProviderKind::gemini, "gemini-4-pro", std::nullopt, std::nullopt},
        {LLMProviderKind::gemini, "gemini-2.5-flash", 0.4, std::nullopt},
    };
    for (const auto& testCase : cases) {
        const auto configuration = openAICompatibleConfiguration(selecting(testCase.kind, [&](auto& s) {
            s.openAI.apiKey = s.gemini.apiKey = " key ";
            s.openAI.model = s.gemini.model = testCase.model;
        }));
        EXPECT_EQ(configuration.temperature, testCase.temperature) << testCase.model;
        EXPECT_EQ(configuration.reasoningEffort, testCase.reasoningEffort) << testCase.model;
        EXPECT_EQ(configuration.apiKey, "key") << testCase.model;
        EXPECT_EQ(configuration.model, unicode::trimmed(testCase.model));
    }
}

TEST(DynamicConfiguredLLMClientMakeClient, BuildsEachProvidersClientFromItsRecord) {
    const auto openAI = openAICompatibleConfiguration(selecting(LLMProviderKind::openAI, [](auto& s) {
        s.openAI.apiKey = "sk-1";
        s.openAI.organization = " org-1 ";
        s.api.endpoint = "https://ignored.example.org";
    }));
    EXPECT_EQ(openAI.endpoint, "https://api.openai.com/v1/chat/completions");
    EXPECT_EQ(openAI.organization, "org-1");

    const auto gemini = openAICompatibleConfiguration(selecting(LLMProviderKind::gemini, [](auto& s) {
        s.gemini.apiKey = "g";
    }));
    EXPECT_EQ(gemini.endpoint, "https://generativelanguage.googleapis.com/v1beta/openai/chat/completions");
    EXPECT_EQ(gemini.organization, std::nullopt);

    const auto local = openAICompatibleConfiguration(selecting(LLMProviderKind::local, [](auto& s) {
        s.local.organization = "  ";
    }));
    EXPECT_EQ(local, (OpenAICompatibleConfiguration{.endpoint = "http://localhost:11434/v1/chat/completions",
                                                    .apiKey = "",
                                                    .model = "llama3.1",
                                                    .organization = std::nullopt,
                                                    .temperature = 0.4}));

    const auto anthropic = anthropicConfiguration(selecting(LLMProviderKind::anthropicCompatible, [](auto& s) {
        s.anthropic.model = " claude-x ";
        s.anthropic.apiKey = " a-1 ";
    }));
    EXPECT_EQ(anthropic, (AnthropicCompatibleConfiguration{.endpoint = "https://api.anthropic.com/v1/messages",
                                                          .apiKey = "a-1",
                                                          .model = "claude-x",
                                                          .version = "2023-06-01",
                                                          .maxTokens = 1500}));

    const auto preview = std::dynamic_pointer_cast<const PreviewLLMClient>(
        DynamicConfiguredLLMClient::makeClient(MirvelLLMSettings{}));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->streamChunkCharacterCount(), 96);
    EXPECT_EQ(preview->streamDelayNanoseconds(), 25'000'000u);

    const std::vector<std::pair<LLMProviderKind, ManagedLocalModel>> managed{
        {LLMProviderKind::gemma4E4BLocal, ManagedLocalModel::gemma4_E4B},
        {LLMProviderKind::gemma4Local, ManagedLocalModel::gemma4_26BA4B},
        {LLMProviderKind::qwen35_2BLocal, ManagedLocalModel::qwen3_5_2B},
        {LLMProviderKind::qwen36_27BLocal, ManagedLocalModel::qwen3_6_27B},
        {LLMProviderKind::qwen38_27BLocal, ManagedLocalModel::qwen3_8_27B},
    };
    for (const auto& [kind, model] : managed) {
        const auto client =
            std::dynamic_pointer_cast<const MLXManagedLocalLLMClient>(DynamicConfiguredLLMClient::makeClient(selecting(kind)));
        ASSERT_TRUE(client) << enumName(kind);
        EXPECT_EQ(client->runtime()->model(), model) << enumName(kind);
    }
}

}  // namespace
}  // namespace mirvel
