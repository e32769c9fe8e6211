#pragma once

#include "core/EnumNames.h"
#include "local/ModelConfiguration.h"

#include <string_view>

namespace mirvel {

// The chat models Mirvel manages on the user's machine, 4-bit builds from the model hub.
// Stored and coded as the case name.
enum class ManagedLocalModel {
    gemma4_E4B,
    gemma4_26BA4B,
    qwen3_5_2B,
    qwen3_6_27B,
    qwen3_8_27B,
};

template <>
struct EnumNames<ManagedLocalModel> {
    static constexpr std::array cases{
        std::pair{ManagedLocalModel::gemma4_E4B, std::string_view("gemma4_E4B")},
        std::pair{ManagedLocalModel::gemma4_26BA4B, std::string_view("gemma4_26BA4B")},
        std::pair{ManagedLocalModel::qwen3_5_2B, std::string_view("qwen3_5_2B")},
        std::pair{ManagedLocalModel::qwen3_6_27B, std::string_view("qwen3_6_27B")},
        std::pair{ManagedLocalModel::qwen3_8_27B, std::string_view("qwen3_8_27B")},
    };
};

std::string_view displayName(ManagedLocalModel model);

// How the runtime identifies and runs the model.
ModelConfiguration configuration(ManagedLocalModel model);

}  // namespace mirvel
