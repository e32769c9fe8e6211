#pragma once

#include "llm/HostedLLMProvider.h"
#include "settingswindow/CustomAPICompatibilityChoice.h"
#include "settingswindow/LocalModelSectionPlan.h"
#include "settingswindow/SettingsMenuPlan.h"

#include <optional>
#include <string>
#include <variant>

namespace mirvel {

// What the provider editor adds to the settings form for the selected provider. Keys are here
// because their fields show them masked; a plan is never logged.

// "Model Details" of OpenAI or Gemini: the key (and OpenAI's organization), the model picked from
// a list or typed, and where the list comes from.
struct HostedSectionPlan {
    HostedLLMProvider provider = HostedLLMProvider::openAI;
    std::string apiKey;
    std::string apiKeyPlaceholder;
    // Why the key is not stored, under its field.
    std::optional<std::string> apiKeyNote;
    // OpenAI only.
    std::optional<std::string> organization;
    SettingsMenuPlan<std::string> modelMenu;
    std::string model;
    bool canUseRecommended = false;
    std::string refreshTitle;
    bool canRefresh = false;
    std::string caption;

    bool operator==(const HostedSectionPlan&) const = default;
};

// "Custom API": the protocol, then the endpoint record of the selected custom kind.
struct CustomAPISectionPlan {
    CustomAPICompatibilityChoice format = CustomAPICompatibilityChoice::openAICompatible;
    std::string endpoint;
    std::string endpointPlaceholder;
    std::string apiKey;
    // Why the key is not stored, under its field.
    std::optional<std::string> apiKeyNote;
    // OpenAI-compatible endpoints only.
    std::optional<std::string> organization;
    std::string model;

    bool operator==(const CustomAPISectionPlan&) const = default;
};

struct ProviderEditorPlan {
    // Nothing for the preview; "Model Details" of a hosted provider or of a managed local model;
    // or the custom endpoint.
    std::variant<std::monostate, HostedSectionPlan, LocalModelSectionPlan, CustomAPISectionPlan> section;
    // Why these settings cannot build a working client, when they cannot: first of all a key
    // that exists only in this process, since the credential store did not take it.
    std::optional<std::string> configurationProblem;

    bool operator==(const ProviderEditorPlan&) const = default;
};

}  // namespace mirvel
