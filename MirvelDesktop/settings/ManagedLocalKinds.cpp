/*
 * Maps provider kinds to managed models and back by searching one shared table, so both directions
 * agree.
 */
#include "settings/ManagedLocalKinds.h"

#include <array>
#include <utility>

namespace mirvel {
namespace {

// Each kind and each model appears once, which makes the mapping reversible. The kinds are the
// five that isManagedLocal() accepts; the two lists have to change together.
constexpr std::array<std::pair<LLMProviderKind, ManagedLocalModel>, 5> pairs{{
    {LLMProviderKind::gemma4E4BLocal, ManagedLocalModel::gemma4_E4B},
    {LLMProviderKind::gemma4Local, ManagedLocalModel::gemma4_26BA4B},
    {LLMProviderKind::qwen35_2BLocal, ManagedLocalModel::qwen3_5_2B},
    {LLMProviderKind::qwen36_27BLocal, ManagedLocalModel::qwen3_6_27B},
    {LLMProviderKind::qwen38_27BLocal, ManagedLocalModel::qwen3_8_27B},
}};

}  // namespace

std::optional<ManagedLocalModel> managedLocalModel(LLMProviderKind kind) {
    for (const auto& [pairedKind, model] : pairs) {
        if (pairedKind == kind) return model;
    }
    return std::nullopt;
}

LLMProviderKind managedLocalKind(ManagedLocalModel model) {
    for (const auto& [kind, pairedModel] : pairs) {
        if (pairedModel == model) return kind;
    }
    // Reached only for a model that has no pair.
    return LLMProviderKind::gemma4E4BLocal;
}

}  // namespace mirvel
