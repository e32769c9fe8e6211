#pragma once

#include "core/Json.h"
#include "core/Text.h"
#include "settings/ProviderHosts.h"

#include <optional>

// The settings of each provider slot. Every field is text and always present; an empty text
// means "not set". Texts are kept as entered; whoever uses them trims them. A record read from
// JSON must carry every member as text; members it does not know are ignored.
namespace mirvel {

struct OpenAIProviderSettings {
    Text apiKey;
    Text model = "gpt-6-luna";
    Text organization;

    bool operator==(const OpenAIProviderSettings&) const = default;

    json::Json toJson() const;
    static std::optional<OpenAIProviderSettings> fromJson(const json::Json& value);
};

struct GeminiProviderSettings {
    Text apiKey;
    Text model = "gemini-3.8-flash";

    bool operator==(const GeminiProviderSettings&) const = default;

    json::Json toJson() const;
    static std::optional<GeminiProviderSettings> fromJson(const json::Json& value);
};

// An OpenAI-compatible endpoint: the `local` and the `api` slot.
struct OpenAICompatibleEndpointSettings {
    Text endpoint;
    Text model;
    Text apiKey;
    Text organization;

    bool operator==(const OpenAICompatibleEndpointSettings&) const = default;

    // A server on this machine.
    static OpenAICompatibleEndpointSettings localDefault();
    // A placeholder that only shows the expected shape of an endpoint.
    static OpenAICompatibleEndpointSettings apiDefault();

    json::Json toJson() const;
    static std::optional<OpenAICompatibleEndpointSettings> fromJson(const json::Json& value);
};

struct AnthropicCompatibleEndpointSettings {
    Text endpoint = providerHosts::anthropicRootURL;
    Text model;
    Text apiKey;

    bool operator==(const AnthropicCompatibleEndpointSettings&) const = default;

    json::Json toJson() const;
    static std::optional<AnthropicCompatibleEndpointSettings> fromJson(const json::Json& value);
};

}  // namespace mirvel
