#pragma once

#include "core/EnumNames.h"

#include <array>
#include <string_view>
#include <utility>

namespace mirvel {

// Which language model answers. Stored as the case name, case-sensitive.
enum class LLMProviderKind {
    preview,
    openAI,
    gemini,
    gemma4E4BLocal,
    gemma4Local,
    qwen35_2BLocal,
    qwen36_27BLocal,
    qwen38_27BLocal,
    local,
    api,
    anthropicCompatible,
};

template <>
struct EnumNames<LLMProviderKind> {
    static constexpr std::array<std::pair<LLMProviderKind, std::string_view>, 11> cases{{
        {LLMProviderKind::preview, "preview"},
        {LLMProviderKind::openAI, "openAI"},
        {LLMProviderKind::gemini, "gemini"},
        {LLMProviderKind::gemma4E4BLocal, "gemma4E4BLocal"},
        {LLMProviderKind::gemma4Local, "gemma4Local"},
        {LLMProviderKind::qwen35_2BLocal, "qwen35_2BLocal"},
        {LLMProviderKind::qwen36_27BLocal, "qwen36_27BLocal"},
        {LLMProviderKind::qwen38_27BLocal, "qwen38_27BLocal"},
        {LLMProviderKind::local, "local"},
        {LLMProviderKind::api, "api"},
        {LLMProviderKind::anthropicCompatible, "anthropicCompatible"},
    }};
};

// The five kinds answered by a model that Mirvel manages on this machine.
constexpr bool isManagedLocal(LLMProviderKind kind) {
    switch (kind) {
    case LLMProviderKind::gemma4E4BLocal:
    case LLMProviderKind::gemma4Local:
    case LLMProviderKind::qwen35_2BLocal:
    case LLMProviderKind::qwen36_27BLocal:
    case LLMProviderKind::qwen38_27BLocal: return true;
    default: return false;
    }
}

// The kinds answered by an endpoint the user describes.
constexpr bool isCustomEndpoint(LLMProviderKind kind) {
    return kind == LLMProviderKind::local || kind == LLMProviderKind::api ||
           kind == LLMProviderKind::anthropicCompatible;
}

}  // namespace mirvel
