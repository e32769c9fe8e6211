/*
 * Finds one model's files in the download cache, measures and deletes them, and refuses to prepare
 * or generate. Operations that touch the status or the cache pass a closure to the executor, which
 * keeps their access to status_ in turn; the lookUp helpers are called from inside those closures.
 * A cached snapshot makes the model available, with the measured size of its repository folder;
 * without one it is not downloaded. After construction only refreshStatus and deleteLocalFiles
 * change status_.
 */
#include "local/ManagedLocalRuntime.h"

#include "core/Error.h"
#include "local/ManagedLocalRuntimeError.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace mirvel {
namespace {

// Lets a unique_ptr own the directory stream; closedir also closes the descriptor beneath it.
struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};
using OpenFolder = std::unique_ptr<DIR, FolderCloser>;

// Nothing when the folder cannot be opened.
OpenFolder openFolder(int parent, const char* name, int flags) {
    const int handle = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
    if (handle < 0) return nullptr;
    OpenFolder folder(::fdopendir(handle));
    // fdopendir takes over the handle only on success, so without this close a failure would leak
    // it.
    if (!folder) ::close(handle);
    return folder;
}

// Runs in the constructor's initialiser list, so a malformed identifier throws before a runtime
// exists.
HubRepositoryID parsedRepository(const ModelConfiguration& configuration) {
    auto repository = HubRepositoryID::parse(configuration.repositoryID);
    if (!repository) throw ManagedLocalRuntimeError::invalidRepositoryID(configuration.repositoryID);
    return *repository;
}

}  // namespace

// Members initialise in the header's order, which matters here: repository_ is parsed from
// configuration_, and statusWith reads configuration_ and cache_, so status_ must be declared
// after them.
ManagedLocalRuntime::ManagedLocalRuntime(ManagedLocalModel model, ModelHubCache cache,
                                         std::shared_ptr<SerialExecutor> executor)
    : model_(model),
      configuration_(configuration(model)),
      cache_(std::move(cache)),
      repository_(parsedRepository(configuration_)),
      executor_(std::move(executor)),
      status_(statusWith(ManagedLocalStatus::Checking{})) {}

std::shared_ptr<ManagedLocalRuntime> ManagedLocalRuntime::shared(ManagedLocalModel model) {
    static constexpr std::size_t modelCount = EnumNames<ManagedLocalModel>::cases.size();
    // One flag per model, so creating one runtime does not hold up another. If construction
    // throws, call_once leaves the flag unset and the next caller tries again.
    static std::array<std::once_flag, modelCount> created;
    static std::array<std::shared_ptr<ManagedLocalRuntime>, modelCount> runtimes;
    // The enum value doubles as the index, so the cases must stay numbered from 0 without gaps and
    // all be listed in EnumNames.
    const auto index = static_cast<std::size_t>(model);
    std::call_once(created[index],
                   [&] { runtimes[index] = std::make_shared<ManagedLocalRuntime>(model, ModelHubCache::standard()); });
    return runtimes[index];
}

ManagedLocalStatus ManagedLocalRuntime::statusWith(ManagedLocalStatus::State state) const {
    return {std::move(state), configuration_.repositoryID, cache_.root()};
}

// Returns the stored status without looking at the disk, so it can lag behind the files until
// refreshStatus runs.
ManagedLocalStatus ManagedLocalRuntime::currentStatus() const {
    return executor_->run([this] { return status_; });
}

ManagedLocalStatus ManagedLocalRuntime::refreshStatus() {
    return executor_->run([this] {
        // Nothing is ever loaded in memory on this build.
        status_ = lookUpStatus(false);
        return status_;
    });
}

// The handler is not called, and the stored status stays as it was.
ManagedLocalStatus ManagedLocalRuntime::prepare(const StatusHandler&) {
    return executor_->run([]() -> ManagedLocalStatus { throw ManagedLocalRuntimeError::unsupportedHardware(); });
}

ManagedLocalStatus ManagedLocalRuntime::update(const StatusHandler&) {
    // No preparation can be running here, so the busy case never arises.
    return executor_->run([]() -> ManagedLocalStatus { throw ManagedLocalRuntimeError::unsupportedHardware(); });
}

ManagedLocalStatus ManagedLocalRuntime::deleteLocalFiles() {
    return executor_->run([this] {
        // Stored before the first removal, so a failure partway leaves it in place. Folders
        // already removed stay gone, and a repeated call skips them.
        status_ = statusWith(ManagedLocalStatus::Deleting{});
        for (const auto& folder : {cache_.repositoryFolder(repository_), cache_.metadataFolder(repository_),
                                   cache_.lockFolder(repository_)}) {
            std::error_code error;
            // symlink_status examines the entry itself, so a dangling link still counts as
            // present. So does an entry whose status cannot be read, which leaves remove_all to
            // report the error.
            const bool exists =
                std::filesystem::symlink_status(folder, error).type() != std::filesystem::file_type::not_found;
            if (!exists) continue;
            std::filesystem::remove_all(folder, error);
            if (error) throw PlatformError(error.message() + ": " + folder.string());
        }
        status_ = statusWith(ManagedLocalStatus::NotDownloaded{});
        return status_;
    });
}

AsyncStream<std::string> ManagedLocalRuntime::generate(const AssistancePrompt&, const GenerationParameters&) {
    return AsyncStream<std::string>::launch([self = shared_from_this()](StreamProducer<std::string>& out) {
        self->executor_->run([&] {
            // Comes before the throw, so a stream already cancelled can end as cancelled and not
            // with the hardware error.
            checkCancellation(out.stopToken());
            throw ManagedLocalRuntimeError::unsupportedHardware();
        });
    });
}

// Unlike refreshStatus, this does not store what it finds, so currentStatus is unaffected.
ManagedLocalStatus ManagedLocalRuntime::cachedStatus(bool loadedInMemory) const {
    return executor_->run([this, loadedInMemory] { return lookUpStatus(loadedInMemory); });
}

std::optional<std::filesystem::path> ManagedLocalRuntime::cachedSnapshotDirectory() const {
    return executor_->run([this] { return lookUpSnapshot(); });
}

std::optional<std::int64_t> ManagedLocalRuntime::cachedSizeOnDisk() const {
    return executor_->run([this] { return lookUpSize(); });
}

ManagedLocalStatus ManagedLocalRuntime::lookUpStatus(bool loadedInMemory) const {
    if (const auto size = lookUpSize()) return statusWith(ManagedLocalStatus::Available{*size, loadedInMemory});
    return statusWith(ManagedLocalStatus::NotDownloaded{});
}

std::optional<std::filesystem::path> ManagedLocalRuntime::lookUpSnapshot() const {
    return cache_.cachedSnapshot(repository_, configuration_.revision);
}

std::optional<std::int64_t> ManagedLocalRuntime::lookUpSize() const {
    // Without a snapshot of the configured revision there is no size, whatever else the repository
    // folder holds.
    if (!lookUpSnapshot()) return std::nullopt;
    return sizeOnDisk(cache_.repositoryFolder(repository_));
}

std::int64_t ManagedLocalRuntime::sizeOnDisk(const std::filesystem::path& folder) {
    // Folders are opened through their parent's handle, so no path grows too long to use; one
    // that cannot be opened, or an entry that cannot be read, counts as 0 and the walk goes on.
    std::vector<OpenFolder> walk;
    // The stack holds the open folders from the top down to the one being read. The top folder may
    // itself be a symbolic link, as it is opened without O_NOFOLLOW.
    if (auto top = openFolder(AT_FDCWD, folder.c_str(), 0)) walk.push_back(std::move(top));
    std::int64_t total = 0;
    while (!walk.empty()) {
        DIR* const current = walk.back().get();
        const dirent* const entry = ::readdir(current);
        // Null means the end of the folder or a read error. Either way the folder is closed and
        // its parent resumes where it stopped.
        if (entry == nullptr) {
            walk.pop_back();
            continue;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (::fstatat(::dirfd(current), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(info.st_mode)) {
            // st_blocks counts units of 512 bytes, so 8 blocks add 4096; a sparse file adds less
            // than its length.
            total += static_cast<std::int64_t>(info.st_blocks) * 512;
        } else if (S_ISDIR(info.st_mode)) {
            // The entry may have been swapped for a link since fstatat; O_NOFOLLOW then makes the
            // open fail, so the walk stays inside the folder.
            if (auto inner = openFolder(::dirfd(current), entry->d_name, O_NOFOLLOW)) walk.push_back(std::move(inner));
        }
    }
    return total;
}

}  // namespace mirvel
