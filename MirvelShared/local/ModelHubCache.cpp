/*
 * Works out where the model hub's cache lies on disk and finds a downloaded model in it by path
 * lookups alone. The root comes from the environment once, in standard(), or from the caller, and
 * every other path is built from it. Looking up a snapshot goes from the revision's ref file to
 * the commit named in it, and from there to the folder of that commit.
 */
#include "local/ModelHubCache.h"

#include "core/Unicode.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace mirvel {
namespace {

// An empty variable counts as unset, so the lookup moves on to the next choice instead of building
// a path from nothing.
std::optional<std::filesystem::path> environmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::filesystem::path(value);
}

std::string folderName(const HubRepositoryID& repository) {
    return "models--" + repository.namespaceName + "--" + repository.name;
}

bool isCommitName(std::string_view text) {
    // An empty name must fail here: joined to "snapshots" it would give the snapshots folder
    // itself, which can exist.
    if (text.empty()) return false;
    for (char c : text) {
        // Only hex digits pass, so a slash or a dot is refused and the name stays a single path
        // component. Length is not checked.
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

}  // namespace

ModelHubCache ModelHubCache::standard() {
    if (auto hubCache = environmentPath("HF_HUB_CACHE")) return ModelHubCache(*hubCache);
    if (auto hubHome = environmentPath("HF_HOME")) return ModelHubCache(*hubHome / "hub");
    if (auto cacheHome = environmentPath("XDG_CACHE_HOME")) return ModelHubCache(*cacheHome / "huggingface" / "hub");
    const auto home = environmentPath("HOME").value_or(std::filesystem::path("/"));
    return ModelHubCache(home / ".cache" / "huggingface" / "hub");
}

std::filesystem::path ModelHubCache::repositoryFolder(const HubRepositoryID& repository) const {
    return root_ / folderName(repository);
}

std::filesystem::path ModelHubCache::lockFolder(const HubRepositoryID& repository) const {
    return root_ / ".locks" / folderName(repository);
}

std::filesystem::path ModelHubCache::metadataFolder(const HubRepositoryID& repository) const {
    return root_ / ".metadata" / folderName(repository);
}

std::optional<std::filesystem::path> ModelHubCache::cachedSnapshot(const HubRepositoryID& repository,
                                                                   std::string_view revision) const {
    const auto folder = repositoryFolder(repository);
    std::ifstream ref(folder / "refs" / std::string(revision));
    if (!ref) return std::nullopt;
    std::stringstream contents;
    contents << ref.rdbuf();
    // A ref file holds one commit name; anything else must not become a path.
    const std::string commit = unicode::trimmed(contents.str());
    if (!isCommitName(commit)) return std::nullopt;
    const auto snapshot = folder / "snapshots" / commit;
    std::error_code error;
    if (!std::filesystem::is_directory(snapshot, error)) return std::nullopt;
    return snapshot;
}

}  // namespace mirvel
