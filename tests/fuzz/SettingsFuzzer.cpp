// Reads arbitrary stored language-model settings: reading never crashes, what reads writes back
// to settings that read the same, normalising is stable, and every stored endpoint either
// validates or fails with the configuration error.
#include "settings/ConfiguredEndpoint.h"
#include "settings/ConfiguredLLMClientError.h"
#include "settings/LLMSettingsSeeding.h"
#include "settings/MirvelLLMSettings.h"

#include <cstdlib>
#include <string_view>

namespace {

void checkEndpoint(const mirvel::Text& endpoint) {
    try {
        const QUrl url = mirvel::configuredEndpoint::validated(endpoint.str(), "Custom API");
        (void)mirvel::configuredEndpoint::appendingChatCompletionsPath(url);
        (void)mirvel::configuredEndpoint::appendingMessagesPath(url);
    } catch (const mirvel::ConfiguredLLMClientError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto document = mirvel::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document) return 0;
    const auto settings = mirvel::MirvelLLMSettings::fromJson(*document);
    if (!settings) return 0;
    const auto again = mirvel::MirvelLLMSettings::fromJson(*mirvel::json::parse(mirvel::json::dump(settings->toJson())));
    if (!again || !(*again == *settings)) std::abort();
    const auto normalized = mirvel::normalizedLLMSettings(*settings);
    if (!(mirvel::normalizedLLMSettings(normalized) == normalized)) std::abort();
    checkEndpoint(settings->local.endpoint);
    checkEndpoint(settings->api.endpoint);
    checkEndpoint(settings->anthropic.endpoint);
    return 0;
}
