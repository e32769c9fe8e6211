/*
 * Maps each managed model to its display name and configuration through one switch, so both
 * lookups draw on the same row.
 */
#include "local/ManagedLocalModel.h"

namespace mirvel {
namespace {

struct ModelEntry {
    std::string_view displayName;
    std::string_view repositoryID;
    // Empty when the model has no extra token; configuration then leaves the token list empty
    // instead of adding a blank entry.
    std::string_view extraEndOfSequenceToken;
};

ModelEntry entry(ManagedLocalModel model) {
    switch (model) {
    case ManagedLocalModel::gemma4_E4B:
        return {"Gemma 4 E4B", "mlx-community/gemma-4-e4b-it-4bit", "<end_of_turn>"};
    case ManagedLocalModel::gemma4_26BA4B:
        return {"Gemma 4 26B-A4B", "mlx-community/gemma-4-26b-a4b-it-4bit", "<end_of_turn>"};
    case ManagedLocalModel::qwen3_5_2B: return {"Qwen3.5-2B", "mlx-community/Qwen3.5-2B-4bit", {}};
    case ManagedLocalModel::qwen3_6_27B: return {"Qwen3.6-27B", "mlx-community/Qwen3.6-27B-4bit", {}};
    case ManagedLocalModel::qwen3_8_27B: return {"Qwen3.8-27B", "mlx-community/Qwen3.8-27B-4bit", {}};
    }
    // Reached by a value outside the enumeration, such as a bad cast. Its blank repository ID does
    // not parse, so constructing a runtime from it throws.
    return {};
}

}  // namespace

std::string_view displayName(ManagedLocalModel model) { return entry(model).displayName; }

ModelConfiguration configuration(ManagedLocalModel model) {
    const ModelEntry modelEntry = entry(model);
    ModelConfiguration result{std::string(modelEntry.repositoryID), "main", {}};
    if (!modelEntry.extraEndOfSequenceToken.empty()) {
        result.extraEndOfSequenceTokens.emplace_back(modelEntry.extraEndOfSequenceToken);
    }
    return result;
}

}  // namespace mirvel
