#pragma once

#include "settings/LLMProviderKind.h"

#include <string_view>

namespace mirvel {

// The protocol a custom endpoint speaks, chosen with the custom section's "Format" control.
enum class CustomAPICompatibilityChoice { openAICompatible, anthropicCompatible };

// "OpenAI" or "Anthropic".
constexpr std::string_view title(CustomAPICompatibilityChoice choice) {
    return choice == CustomAPICompatibilityChoice::anthropicCompatible ? "Anthropic" : "OpenAI";
}

// The format a custom kind is shown with: a local server speaks the OpenAI protocol.
constexpr CustomAPICompatibilityChoice compatibility(LLMProviderKind kind) {
    return kind == LLMProviderKind::anthropicCompatible ? CustomAPICompatibilityChoice::anthropicCompatible
                                                        : CustomAPICompatibilityChoice::openAICompatible;
}

}  // namespace mirvel
