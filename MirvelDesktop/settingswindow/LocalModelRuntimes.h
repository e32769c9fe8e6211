#pragma once

#include "local/ManagedLocalModel.h"
#include "local/ManagedLocalRuntime.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace mirvel {

// Where the local-model controller finds each managed model's runtime, and the download cache
// folder its own statuses name.
struct LocalModelRuntimes {
    std::filesystem::path cacheDirectory;
    std::function<std::shared_ptr<ManagedLocalRuntime>(ManagedLocalModel)> runtime;

    // The shared runtimes over the model hub's standard per-user cache.
    static LocalModelRuntimes shared();
};

}  // namespace mirvel
