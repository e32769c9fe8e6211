#pragma once

#include "core/Json.h"
#include "settings/MirvelLLMSettings.h"

#include <optional>
#include <string>
#include <vector>

namespace mirvel {

// A stored value of the language-model settings as read: every member that is absent or null,
// and every value this version cannot read, takes its default, and only that value. Keys come
// back as the JSON carries them.
struct LLMSettingsReading {
    MirvelLLMSettings settings;
    // The values that could not be read, by path ("selectedProvider", "openAI.model", "api" for
    // a record that is no object), in the order they were met.
    std::vector<std::string> unreadableMembers;
};

// Nothing when the value is not an object.
std::optional<LLMSettingsReading> readLLMSettings(const json::Json& value);

}  // namespace mirvel
