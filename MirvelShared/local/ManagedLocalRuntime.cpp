#include "local/ManagedLocalRuntime.h"

#include "core/Error.h"
#include "local/ManagedLocalRuntimeError.h"

#include <sys/stat.h>

#include <array>

namespace mirvel {
namespace {

HubRepositoryID parsedRepository(const ModelConfiguration& configuration) {
    auto repository = HubRepositoryID::parse(configuration.repositoryID);
    if (!repository) throw ManagedLocalRuntimeError::invalidRepositoryID(configuration.repositoryID);
    return *repository;
}

}  // namespace

ManagedLocalRuntime::ManagedLocalRuntime(ManagedLocalModel model, ModelHubCache cache)
    : model_(model),
      configuration_(configuration(model)),
      cache_(std::move(cache)),
      repository_(parsedRepository(configuration_)),
      status_(statusWith(ManagedLocalStatus::Checking{})) {}

std::shared_ptr<ManagedLocalRuntime> ManagedLocalRuntime::shared(ManagedLocalModel model) {
    static constexpr std::size_t modelCount = EnumNames<ManagedLocalModel>::cases.size();
    static std::array<std::once_flag, modelCount> created;
    static std::array<std::shared_ptr<ManagedLocalRuntime>, modelCount> runtimes;
    const auto index = static_cast<std::size_t>(model);
    std::call_once(created[index],
                   [&] { runtimes[index] = std::make_shared<ManagedLocalRuntime>(model, ModelHubCache::standard()); });
    return runtimes[index];
}

ManagedLocalStatus ManagedLocalRuntime::statusWith(ManagedLocalStatus::State state) const {
    return {std::move(state), configuration_.repositoryID, cache_.root()};
}

ManagedLocalStatus ManagedLocalRuntime::currentStatus() const {
    std::lock_guard turn(executor_);
    return status_;
}

ManagedLocalStatus ManagedLocalRuntime::refreshStatus() {
    std::lock_guard turn(executor_);
    // Nothing is ever loaded in memory on this build.
    status_ = cachedStatus(false);
    return status_;
}

ManagedLocalStatus ManagedLocalRuntime::prepare(const StatusHandler&) {
    std::lock_guard turn(executor_);
    throw ManagedLocalRuntimeError::unsupportedHardware();
}

ManagedLocalStatus ManagedLocalRuntime::update(const StatusHandler&) {
    std::lock_guard turn(executor_);
    // No preparation can be running here, so the busy case never arises.
    throw ManagedLocalRuntimeError::unsupportedHardware();
}

ManagedLocalStatus ManagedLocalRuntime::deleteLocalFiles() {
    std::lock_guard turn(executor_);
    status_ = statusWith(ManagedLocalStatus::Deleting{});
    for (const auto& folder :
         {cache_.repositoryFolder(repository_), cache_.metadataFolder(repository_), cache_.lockFolder(repository_)}) {
        std::error_code error;
        const bool exists = std::filesystem::symlink_status(folder, error).type() != std::filesystem::file_type::not_found;
        if (!exists) continue;
        std::filesystem::remove_all(folder, error);
        if (error) throw PlatformError(error.message() + ": " + folder.string());
    }
    status_ = statusWith(ManagedLocalStatus::NotDownloaded{});
    return status_;
}

AsyncStream<std::string> ManagedLocalRuntime::generate(const AssistancePrompt&, const GenerationParameters&) {
    return AsyncStream<std::string>::launch([self = shared_from_this()](StreamProducer<std::string>& out) {
        std::lock_guard turn(self->executor_);
        checkCancellation(out.stopToken());
        throw ManagedLocalRuntimeError::unsupportedHardware();
    });
}

ManagedLocalStatus ManagedLocalRuntime::cachedStatus(bool loadedInMemory) const {
    if (const auto size = cachedSizeOnDisk()) return statusWith(ManagedLocalStatus::Available{*size, loadedInMemory});
    return statusWith(ManagedLocalStatus::NotDownloaded{});
}

std::optional<std::filesystem::path> ManagedLocalRuntime::cachedSnapshotDirectory() const {
    return cache_.cachedSnapshot(repository_, configuration_.revision);
}

std::optional<std::int64_t> ManagedLocalRuntime::cachedSizeOnDisk() const {
    if (!cachedSnapshotDirectory()) return std::nullopt;
    return sizeOnDisk(cache_.repositoryFolder(repository_));
}

std::int64_t ManagedLocalRuntime::sizeOnDisk(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::recursive_directory_iterator entries(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    if (error) return 0;
    std::int64_t total = 0;
    for (const std::filesystem::recursive_directory_iterator end; entries != end; entries.increment(error)) {
        if (error) break;
        struct stat info {};
        if (::lstat(entries->path().c_str(), &info) != 0) continue;
        if (S_ISREG(info.st_mode)) total += static_cast<std::int64_t>(info.st_blocks) * 512;
    }
    return total;
}

}  // namespace mirvel
