#pragma once

#include "core/EnumNames.h"

#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// The hosted providers whose model lists the settings can refresh. Stored by case name.
enum class HostedLLMProvider {
    openAI,
    gemini,
};

template <>
struct EnumNames<HostedLLMProvider> {
    static constexpr std::array cases{
        std::pair{HostedLLMProvider::openAI, std::string_view("openAI")},
        std::pair{HostedLLMProvider::gemini, std::string_view("gemini")},
    };
};

// The model chosen when the user has not picked one: the first suggested identifier.
std::string_view defaultModelID(HostedLLMProvider provider);

// The identifiers offered before a refresh, in the order shown; a refresh also lists these
// first when the account has them.
const std::vector<std::string>& suggestedModelIDs(HostedLLMProvider provider);

}  // namespace mirvel
