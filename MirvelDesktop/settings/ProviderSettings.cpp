/*
 * Supplies the starting values of the two OpenAI-compatible slots; fields not named here, such as
 * apiKey, stay empty.
 */
#include "settings/ProviderSettings.h"

namespace mirvel {

OpenAICompatibleEndpointSettings OpenAICompatibleEndpointSettings::localDefault() {
    return {.endpoint = "http://localhost:11434/v1/chat/completions", .model = "llama3.1"};
}

OpenAICompatibleEndpointSettings OpenAICompatibleEndpointSettings::apiDefault() {
    return {.endpoint = "https://api.example.com/v1"};
}

}  // namespace mirvel
