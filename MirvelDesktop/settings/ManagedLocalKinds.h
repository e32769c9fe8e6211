#pragma once

#include "local/ManagedLocalModel.h"
#include "settings/LLMProviderKind.h"

#include <optional>

namespace mirvel {

// The managed model that a managed local kind runs; nothing for every other kind.
std::optional<ManagedLocalModel> managedLocalModel(LLMProviderKind kind);

// The provider kind that runs a managed model.
LLMProviderKind managedLocalKind(ManagedLocalModel model);

}  // namespace mirvel
