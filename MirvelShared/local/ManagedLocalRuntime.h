#pragma once

#include "core/AsyncStream.h"
#include "core/SerialExecutor.h"
#include "local/GenerationParameters.h"
#include "local/ManagedLocalModel.h"
#include "local/ManagedLocalStatus.h"
#include "local/ModelHubCache.h"
#include "model/AssistancePrompt.h"

#include <functional>
#include <memory>

namespace mirvel {

// The one object per managed model that finds it in the download cache, measures it and deletes
// its files. Every operation runs on the runtime's serial executor, one at a time; callers on
// other threads wait for their turn.
// This build has no on-device runtime: preparing, updating and generating fail with the
// unsupported-hardware error.
class ManagedLocalRuntime : public std::enable_shared_from_this<ManagedLocalRuntime> {
public:
    using StatusHandler = std::function<void(const ManagedLocalStatus&)>;

    // Runtimes are always held by shared_ptr: a generation stream keeps its runtime alive.
    ManagedLocalRuntime(ManagedLocalModel model, ModelHubCache cache,
                        std::shared_ptr<SerialExecutor> executor = std::make_shared<SerialExecutor>());

    // The model's shared runtime over the standard cache, created once on first use.
    static std::shared_ptr<ManagedLocalRuntime> shared(ManagedLocalModel model);

    ManagedLocalModel model() const { return model_; }
    ManagedLocalStatus currentStatus() const;
    ManagedLocalStatus refreshStatus();
    ManagedLocalStatus prepare(const StatusHandler& onStatus);
    ManagedLocalStatus update(const StatusHandler& onStatus);
    // Removes the repository, metadata and lock folders in that order. A failed removal throws
    // the file system's error and leaves the status at deleting.
    ManagedLocalStatus deleteLocalFiles();
    AsyncStream<std::string> generate(const AssistancePrompt& prompt, const GenerationParameters& parameters);

    ManagedLocalStatus cachedStatus(bool loadedInMemory) const;
    std::optional<std::filesystem::path> cachedSnapshotDirectory() const;
    std::optional<std::int64_t> cachedSizeOnDisk() const;

    // Space the folder takes on disk: allocated sizes of regular files, symbolic links not
    // followed; an entry that cannot be read counts as 0 and the walk goes on. 0 when the folder
    // does not exist.
    static std::int64_t sizeOnDisk(const std::filesystem::path& folder);

private:
    ManagedLocalStatus statusWith(ManagedLocalStatus::State state) const;
    // The cache lookups behind the cached reads, for work already running on the executor.
    ManagedLocalStatus lookUpStatus(bool loadedInMemory) const;
    std::optional<std::filesystem::path> lookUpSnapshot() const;
    std::optional<std::int64_t> lookUpSize() const;

    const ManagedLocalModel model_;
    const ModelConfiguration configuration_;
    const ModelHubCache cache_;
    const HubRepositoryID repository_;
    const std::shared_ptr<SerialExecutor> executor_;
    ManagedLocalStatus status_;
};

}  // namespace mirvel
