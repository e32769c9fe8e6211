/*
 * Turns the provider records into JSON objects and back, and supplies the starting values of the
 * two OpenAI-compatible slots. Each fromJson reads its members through one reader and leaves it to
 * the reader's result whether the record as a whole is returned. The member names in a toJson and
 * its fromJson must stay the same, because a record lacking a required name is refused.
 */
#include "settings/ProviderSettings.h"

namespace mirvel {

// The key goes into the JSON as it is, and an unset organization is written as empty text, because
// fromJson requires the member to be present.
json::Json OpenAIProviderSettings::toJson() const {
    return json::ObjectWriter().set("apiKey", apiKey).set("model", model).set("organization", organization).take();
}

std::optional<OpenAIProviderSettings> OpenAIProviderSettings::fromJson(const json::Json& value) {
    json::ObjectReader reader(value);
    // Designated initialisers must follow the order in which the struct declares its fields.
    OpenAIProviderSettings settings{
        .apiKey = reader.required<Text>("apiKey"),
        .model = reader.required<Text>("model"),
        .organization = reader.required<Text>("organization"),
    };
    return reader.result(std::move(settings));
}

json::Json GeminiProviderSettings::toJson() const {
    return json::ObjectWriter().set("apiKey", apiKey).set("model", model).take();
}

// The default model of the struct does not stand in for a missing member: an object holding only
// apiKey gives no result.
std::optional<GeminiProviderSettings> GeminiProviderSettings::fromJson(const json::Json& value) {
    json::ObjectReader reader(value);
    GeminiProviderSettings settings{
        .apiKey = reader.required<Text>("apiKey"),
        .model = reader.required<Text>("model"),
    };
    return reader.result(std::move(settings));
}

// Only the endpoint and the model are filled in; the key and the organization stay empty, meaning
// not set.
OpenAICompatibleEndpointSettings OpenAICompatibleEndpointSettings::localDefault() {
    return {.endpoint = "http://localhost:11434/v1/chat/completions", .model = "llama3.1"};
}

// The model stays empty too, so it has to be entered along with a real endpoint.
OpenAICompatibleEndpointSettings OpenAICompatibleEndpointSettings::apiDefault() {
    return {.endpoint = "https://api.example.com/v1"};
}

json::Json OpenAICompatibleEndpointSettings::toJson() const {
    return json::ObjectWriter()
        .set("endpoint", endpoint)
        .set("model", model)
        .set("apiKey", apiKey)
        .set("organization", organization)
        .take();
}

std::optional<OpenAICompatibleEndpointSettings> OpenAICompatibleEndpointSettings::fromJson(const json::Json& value) {
    json::ObjectReader reader(value);
    OpenAICompatibleEndpointSettings settings{
        .endpoint = reader.required<Text>("endpoint"),
        .model = reader.required<Text>("model"),
        .apiKey = reader.required<Text>("apiKey"),
        .organization = reader.required<Text>("organization"),
    };
    return reader.result(std::move(settings));
}

json::Json AnthropicCompatibleEndpointSettings::toJson() const {
    return json::ObjectWriter().set("endpoint", endpoint).set("model", model).set("apiKey", apiKey).take();
}

// This record has no organization; one found in the JSON is ignored.
std::optional<AnthropicCompatibleEndpointSettings> AnthropicCompatibleEndpointSettings::fromJson(
    const json::Json& value) {
    json::ObjectReader reader(value);
    AnthropicCompatibleEndpointSettings settings{
        .endpoint = reader.required<Text>("endpoint"),
        .model = reader.required<Text>("model"),
        .apiKey = reader.required<Text>("apiKey"),
    };
    return reader.result(std::move(settings));
}

}  // namespace mirvel
