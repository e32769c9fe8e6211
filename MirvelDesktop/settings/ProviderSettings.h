#pragma once

#include "core/Json.h"
#include "core/Text.h"
#include "settings/ProviderHosts.h"

#include <array>
#include <string_view>
#include <utility>

// The settings of each provider slot. Every field is text and always present; an empty text
// means "not set". Texts are kept as entered; whoever uses them trims them. Each record lists
// its members by their stored names, which both writing and reading follow.
namespace mirvel {

template <typename Record, std::size_t count>
using TextMembers = std::array<std::pair<std::string_view, Text Record::*>, count>;

// Every member of the record as a JSON text.
template <typename Record>
json::Json textMembersJson(const Record& record) {
    json::Json object = json::Json::object();
    for (const auto& [name, member] : Record::members) object[std::string(name)] = (record.*member).str();
    return object;
}

struct OpenAIProviderSettings {
    Text apiKey;
    Text model = "gpt-6-luna";
    Text organization;

    static constexpr TextMembers<OpenAIProviderSettings, 3> members{{
        {"apiKey", &OpenAIProviderSettings::apiKey},
        {"model", &OpenAIProviderSettings::model},
        {"organization", &OpenAIProviderSettings::organization},
    }};

    bool operator==(const OpenAIProviderSettings&) const = default;

    json::Json toJson() const { return textMembersJson(*this); }
};

struct GeminiProviderSettings {
    Text apiKey;
    Text model = "gemini-3.8-flash";

    static constexpr TextMembers<GeminiProviderSettings, 2> members{{
        {"apiKey", &GeminiProviderSettings::apiKey},
        {"model", &GeminiProviderSettings::model},
    }};

    bool operator==(const GeminiProviderSettings&) const = default;

    json::Json toJson() const { return textMembersJson(*this); }
};

// An OpenAI-compatible endpoint: the `local` and the `api` slot.
struct OpenAICompatibleEndpointSettings {
    Text endpoint;
    Text model;
    Text apiKey;
    Text organization;

    static constexpr TextMembers<OpenAICompatibleEndpointSettings, 4> members{{
        {"endpoint", &OpenAICompatibleEndpointSettings::endpoint},
        {"model", &OpenAICompatibleEndpointSettings::model},
        {"apiKey", &OpenAICompatibleEndpointSettings::apiKey},
        {"organization", &OpenAICompatibleEndpointSettings::organization},
    }};

    bool operator==(const OpenAICompatibleEndpointSettings&) const = default;

    // A server on this machine.
    static OpenAICompatibleEndpointSettings localDefault();
    // A placeholder that only shows the expected shape of an endpoint.
    static OpenAICompatibleEndpointSettings apiDefault();

    json::Json toJson() const { return textMembersJson(*this); }
};

struct AnthropicCompatibleEndpointSettings {
    Text endpoint = providerHosts::anthropicRootURL;
    Text model;
    Text apiKey;

    static constexpr TextMembers<AnthropicCompatibleEndpointSettings, 3> members{{
        {"endpoint", &AnthropicCompatibleEndpointSettings::endpoint},
        {"model", &AnthropicCompatibleEndpointSettings::model},
        {"apiKey", &AnthropicCompatibleEndpointSettings::apiKey},
    }};

    bool operator==(const AnthropicCompatibleEndpointSettings&) const = default;

    json::Json toJson() const { return textMembersJson(*this); }
};

}  // namespace mirvel
