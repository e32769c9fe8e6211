#pragma once

#include "local/HubRepositoryID.h"
#include "local/ManagedLocalModel.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace mirvel {

// The values the local-model settings start from before any runtime has been asked: the default
// model and where the download cache is. Each is computed once, on first use.
class ManagedLocalDefaults {
public:
    ManagedLocalDefaults() = delete;

    static constexpr ManagedLocalModel model = ManagedLocalModel::gemma4_E4B;

    static std::string_view displayName();
    static const ModelConfiguration& configuration();
    static const std::string& repositoryID();
    static const std::string& revision();
    static const HubRepositoryID& repository();
    // The root of the model hub's standard per-user download cache.
    static const std::filesystem::path& cacheDirectory();
};

}  // namespace mirvel
