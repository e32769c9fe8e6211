/*
 * Each request goes through the same path: load the settings, let makeClient() turn them into a
 * concrete client, forward the prompt. The helpers trim the user's text and throw a
 * ConfiguredLLMClientError when a required part is empty. complete() lets such errors reach its
 * caller directly, while stream() carries them into the producer so that they arrive through the
 * stream. Temperature and reasoning effort are chosen from the model's name.
 */
#include "settings/DynamicConfiguredLLMClient.h"

#include "core/Unicode.h"
#include "engine/PreviewLLMClient.h"
#include "llm/AnthropicCompatibleLLMClient.h"
#include "llm/OpenAICompatibleLLMClient.h"
#include "local/MLXManagedLocalLLMClient.h"
#include "settings/ConfiguredEndpoint.h"
#include "settings/ConfiguredLLMClientError.h"
#include "settings/ManagedLocalKinds.h"
#include "settings/ProviderHosts.h"
#include "settings/ProviderSlot.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <variant>

namespace mirvel {
namespace {

constexpr double defaultTemperature = 0.4;

using Kind = ConfiguredLLMClientError::Kind;

// The trimmed text; ConfiguredLLMClientError of the kind when nothing is left.
std::string required(const Text& text, Kind kind, std::string_view providerName) {
    // Text of white space only counts as missing, and the client gets the trimmed value, so a
    // pasted line break does not end up in a key or model name.
    std::string trimmed = unicode::trimmed(text.str());
    if (trimmed.empty()) throw ConfiguredLLMClientError(kind, std::string(providerName));
    return trimmed;
}

std::string urlText(const QUrl& url) { return url.toString(QUrl::FullyEncoded).toStdString(); }

// Reasoning models of the newest family that answer best without any reasoning.
bool isListedGPT6Model(std::string_view model) {
    // A listed name matches alone or followed by "-": "gpt-6-sol" and "gpt-6-sol-mini" match, but
    // "gpt-6-solar" does not.
    constexpr std::array<std::string_view, 3> listed{"gpt-6-luna", "gpt-6.1-terra", "gpt-6-sol"};
    return std::ranges::any_of(listed, [&](std::string_view name) {
        return model == name || (model.starts_with(name) && model.substr(name.size()).starts_with("-"));
    });
}

// The key is trimmed but not required, so an endpoint that needs no key can be used with the field
// left empty. The URL is checked before the model, so when both are wrong the error is about the
// endpoint.
SharedLLMClient openAICompatibleEndpointClient(const OpenAICompatibleEndpointSettings& settings,
                                               std::string_view providerName) {
    const QUrl endpoint = configuredEndpoint::validated(settings.endpoint.str(), providerName);
    return std::make_shared<OpenAICompatibleLLMClient>(OpenAICompatibleConfiguration{
        .endpoint = urlText(configuredEndpoint::appendingChatCompletionsPath(endpoint)),
        .apiKey = unicode::trimmed(settings.apiKey.str()),
        .model = required(settings.model, Kind::missingModel, providerName),
        .organization = unicode::trimmedOrNil(settings.organization.str()),
        .temperature = defaultTemperature,
    });
}

// As with the other user-entered endpoints, an empty key is let through. The default temperature
// is not applied here.
SharedLLMClient anthropicCompatibleClient(const AnthropicCompatibleEndpointSettings& settings) {
    constexpr std::string_view name = providerName(ProviderSlot::anthropic);
    const QUrl endpoint = configuredEndpoint::validated(settings.endpoint.str(), name);
    return std::make_shared<AnthropicCompatibleLLMClient>(AnthropicCompatibleConfiguration{
        .endpoint = urlText(configuredEndpoint::appendingMessagesPath(endpoint)),
        .apiKey = unicode::trimmed(settings.apiKey.str()),
        .model = required(settings.model, Kind::missingModel, name),
        .version = "2023-06-01",
        .maxTokens = 1500,
    });
}

SharedLLMClient managedLocalClient(ManagedLocalModel model) {
    return std::make_shared<MLXManagedLocalLLMClient>(model);
}

}  // namespace

DynamicConfiguredLLMClient::DynamicConfiguredLLMClient(LLMSettingsLoader loadSettings)
    : loadSettings_(std::move(loadSettings)) {}

LLMResponse DynamicConfiguredLLMClient::complete(const AssistancePrompt& prompt, std::stop_token stop) const {
    // The temporary shared pointer lives until the end of the full expression, which keeps the
    // client alive while complete() runs.
    return makeClient(loadSettings_())->complete(prompt, std::move(stop));
}

AsyncStream<std::string> DynamicConfiguredLLMClient::stream(const AssistancePrompt& prompt) const {
    // Holds either the settings or the exception that loading them threw. Loading happens here, in
    // the caller's turn, so a settings change made after the call does not affect this stream.
    std::variant<MirvelLLMSettings, std::exception_ptr> settings;
    try {
        settings = loadSettings_();
    } catch (...) {
        settings = std::current_exception();
    }
    // The prompt is captured by copy, so the producer does not depend on the caller's reference
    // staying valid.
    return AsyncStream<std::string>::launch([settings = std::move(settings), prompt](StreamProducer<std::string>& producer) {
        if (const auto* failure = std::get_if<std::exception_ptr>(&settings)) std::rethrow_exception(*failure);
        // Declared before the inner stream and therefore destroyed after it, so the client
        // outlives the stream it made. The client is built inside the producer, so a missing key
        // or model also ends the stream instead of throwing from stream().
        const SharedLLMClient client = makeClient(std::get<MirvelLLMSettings>(settings));
        // Leaving this scope, whether the consumer stopped or the inner stream ended, drops the
        // inner stream and with it the concrete client's request.
        AsyncStream<std::string> inner = client->stream(prompt);
        while (auto chunk = inner.next(producer.stopToken())) producer.yield(std::move(*chunk));
    });
}

SharedLLMClient DynamicConfiguredLLMClient::makeClient(const MirvelLLMSettings& settings) {
    switch (settings.selectedProvider) {
    case LLMProviderKind::preview:
        return std::make_shared<PreviewLLMClient>(PreviewLLMClient::kDefaultChunkCharacterCount,
                                                  PreviewLLMClient::kDefaultDelayNanoseconds);
    case LLMProviderKind::openAI: return std::make_shared<OpenAICompatibleLLMClient>(openAIConfiguration(settings.openAI));
    case LLMProviderKind::gemini: return std::make_shared<OpenAICompatibleLLMClient>(geminiConfiguration(settings.gemini));
    case LLMProviderKind::gemma4E4BLocal:
    case LLMProviderKind::gemma4Local:
    case LLMProviderKind::qwen35_2BLocal:
    case LLMProviderKind::qwen36_27BLocal:
    // The result is dereferenced unchecked: managedLocalModel() must give a model for each kind
    // listed above, so a kind added here needs its mapping there too.
    case LLMProviderKind::qwen38_27BLocal: return managedLocalClient(*managedLocalModel(settings.selectedProvider));
    case LLMProviderKind::local: return openAICompatibleEndpointClient(settings.local, providerName(ProviderSlot::local));
    case LLMProviderKind::api: return openAICompatibleEndpointClient(settings.api, providerName(ProviderSlot::api));
    case LLMProviderKind::anthropicCompatible: return anthropicCompatibleClient(settings.anthropic);
    }
    // Reached only when the value matches no case. The switch has no default label, which lets the
    // compiler warn about an enumerator left out.
    throw std::invalid_argument("The selected provider kind is not one of the known kinds.");
}

// Initialisers run in order, so when both key and model are missing the error names the key.
OpenAICompatibleConfiguration DynamicConfiguredLLMClient::openAIConfiguration(const OpenAIProviderSettings& settings) {
    constexpr std::string_view name = providerName(ProviderSlot::openAI);
    OpenAICompatibleConfiguration configuration{
        .endpoint = std::string(providerHosts::openAIChatCompletionsURL),
        .apiKey = required(settings.apiKey, Kind::missingAPIKey, name),
        .model = required(settings.model, Kind::missingModel, name),
        .organization = unicode::trimmedOrNil(settings.organization.str()),
    };
    // A view into the configuration's own string: it stays valid because only other fields are
    // changed below.
    const std::string_view model = configuration.model;
    // The two branches exclude each other: these models get a reasoning effort and no temperature,
    // others the reverse. "gpt-6-sol" gets "none", "gpt-6-solar" gets "low", and plain "gpt-6",
    // which has neither prefix, gets temperature 0.4.
    if (model.starts_with("gpt-6-") || model.starts_with("gpt-6.")) {
        configuration.reasoningEffort = isListedGPT6Model(model) ? "none" : "low";
    } else {
        configuration.temperature = defaultTemperature;
    }
    return configuration;
}

OpenAICompatibleConfiguration DynamicConfiguredLLMClient::geminiConfiguration(const GeminiProviderSettings& settings) {
    constexpr std::string_view name = providerName(ProviderSlot::gemini);
    OpenAICompatibleConfiguration configuration{
        .endpoint = std::string(providerHosts::geminiChatCompletionsURL),
        .apiKey = required(settings.apiKey, Kind::missingAPIKey, name),
        .model = required(settings.model, Kind::missingModel, name),
    };
    const std::string_view model = configuration.model;
    // For these prefixes the temperature stays unset: "gemini-2.5-flash" gets 0.4, "gemini-3-pro"
    // gets none. The comparison is case-sensitive, and a later model family gets the default until
    // its prefix is added here.
    if (!model.starts_with("gemini-3") && !model.starts_with("gemini-4")) configuration.temperature = defaultTemperature;
    return configuration;
}

}  // namespace mirvel
