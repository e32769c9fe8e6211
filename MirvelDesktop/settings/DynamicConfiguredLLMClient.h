#pragma once

#include "llm/OpenAICompatibleConfiguration.h"
#include "model/LLMClient.h"
#include "settings/LLMSettingsStorage.h"
#include "settings/MirvelLLMSettings.h"

namespace mirvel {

// The live environment's language-model client. At every call it loads the stored settings,
// builds the concrete client the selected provider needs and forwards the call to it. Nothing
// is cached: a change in the settings window applies to the next request, and a request
// already running keeps the client it started with.
class DynamicConfiguredLLMClient final : public LLMClient {
public:
    // `loadSettings` is called once per request, from any thread.
    explicit DynamicConfiguredLLMClient(LLMSettingsLoader loadSettings);

    LLMResponse complete(const AssistancePrompt& prompt, std::stop_token stop = {}) const override;

    // The settings are those stored at the moment of the call. A configuration that cannot
    // work ends the stream with its error before any chunk; stopping the stream stops the
    // concrete client's request.
    AsyncStream<std::string> stream(const AssistancePrompt& prompt) const override;

    // The client the settings select. Throws ConfiguredLLMClientError for a missing key or
    // model or an invalid endpoint; the preview and the managed local kinds never fail here.
    static SharedLLMClient makeClient(const MirvelLLMSettings& settings);

    static OpenAICompatibleConfiguration openAIConfiguration(const OpenAIProviderSettings& settings);
    static OpenAICompatibleConfiguration geminiConfiguration(const GeminiProviderSettings& settings);

private:
    LLMSettingsLoader loadSettings_;
};

}  // namespace mirvel
