#pragma once

#include "local/HubRepositoryID.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace mirvel {

// The model hub's per-user download cache, read and deleted but never written by Mirvel. A
// repository lives in "models--<namespace>--<name>" with refs/, snapshots/ and blobs/; its lock
// and metadata folders sit under ".locks" and ".metadata" with the same name.
class ModelHubCache {
public:
    explicit ModelHubCache(std::filesystem::path root) : root_(std::move(root)) {}

    // $HF_HUB_CACHE, else $HF_HOME/hub, else $XDG_CACHE_HOME/huggingface/hub, else
    // ~/.cache/huggingface/hub.
    static ModelHubCache standard();

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path repositoryFolder(const HubRepositoryID& repository) const;
    std::filesystem::path lockFolder(const HubRepositoryID& repository) const;
    std::filesystem::path metadataFolder(const HubRepositoryID& repository) const;

    // The snapshot folder of a revision, looked up in the cache only: the revision's ref must
    // name a commit whose snapshot folder exists.
    std::optional<std::filesystem::path> cachedSnapshot(const HubRepositoryID& repository,
                                                        std::string_view revision) const;

private:
    std::filesystem::path root_;
};

}  // namespace mirvel
