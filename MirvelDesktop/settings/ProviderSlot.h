#pragma once

#include "core/EnumNames.h"
#include "settings/LLMProviderKind.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace mirvel {

// The five provider records that hold an API key. The case name is also the name of the slot's
// entry in the credential store.
enum class ProviderSlot { openAI, gemini, local, api, anthropic };

template <>
struct EnumNames<ProviderSlot> {
    static constexpr std::array<std::pair<ProviderSlot, std::string_view>, 5> cases{{
        {ProviderSlot::openAI, "openAI"},
        {ProviderSlot::gemini, "gemini"},
        {ProviderSlot::local, "local"},
        {ProviderSlot::api, "api"},
        {ProviderSlot::anthropic, "anthropic"},
    }};
};

inline constexpr std::array<ProviderSlot, 5> allProviderSlots{
    ProviderSlot::openAI, ProviderSlot::gemini, ProviderSlot::local, ProviderSlot::api, ProviderSlot::anthropic};

// The name of the provider whose key the slot holds, as errors about it name it.
constexpr std::string_view providerName(ProviderSlot slot) {
    switch (slot) {
    case ProviderSlot::openAI: return "OpenAI";
    case ProviderSlot::gemini: return "Gemini";
    case ProviderSlot::local: return "Local LLM";
    case ProviderSlot::api: return "OpenAI Compatible";
    case ProviderSlot::anthropic: return "Anthropic Compatible";
    }
    return {};
}

// The slot's position in allProviderSlots, for per-slot arrays.
constexpr std::size_t slotIndex(ProviderSlot slot) { return static_cast<std::size_t>(slot); }

// The slot whose key a provider kind uses; nothing for the kinds that need no key.
constexpr std::optional<ProviderSlot> slotOf(LLMProviderKind kind) {
    switch (kind) {
    case LLMProviderKind::openAI: return ProviderSlot::openAI;
    case LLMProviderKind::gemini: return ProviderSlot::gemini;
    case LLMProviderKind::local: return ProviderSlot::local;
    case LLMProviderKind::api: return ProviderSlot::api;
    case LLMProviderKind::anthropicCompatible: return ProviderSlot::anthropic;
    default: return std::nullopt;
    }
}

}  // namespace mirvel
