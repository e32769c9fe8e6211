#include "local/MLXManagedLocalLLMClient.h"
#include "local/ManagedLocalRuntime.h"
#include "local/ManagedLocalRuntimeError.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <set>

namespace mirvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto commit = "0123456789abcdef0123456789abcdef01234567";
const std::string unsupportedText = "Local inference with the MLX runtime currently requires Apple silicon.";

std::int64_t allocatedSize(const fs::path& file) {
    struct stat info {};
    lstat(file.c_str(), &info);
    return static_cast<std::int64_t>(info.st_blocks) * 512;
}

void writeFile(const fs::path& path, std::size_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << std::string(size, 'x');
}

// A download cache as the model hub lays it out: blobs, snapshot links into them, a ref, and the
// lock and metadata folders beside the repository.
class CacheTree : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("mirvel-hub-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        runtime_ = std::make_shared<ManagedLocalRuntime>(ManagedLocalModel::qwen3_5_2B, ModelHubCache(root_));
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(root_ / ".metadata", fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root_);
        EXPECT_TRUE(ProducerRegistry::shared().waitUntilIdle(5s));
    }

    fs::path repository() const { return root_ / "models--mlx-community--Qwen3.5-2B-4bit"; }
    fs::path metadata() const { return root_ / ".metadata" / "models--mlx-community--Qwen3.5-2B-4bit"; }
    fs::path locks() const { return root_ / ".locks" / "models--mlx-community--Qwen3.5-2B-4bit"; }

    // Returns the bytes the repository folder takes on disk.
    std::int64_t downloadModel(bool withRef = true, bool withSnapshot = true) {
        writeFile(repository() / "blobs" / "aaa", 5000);
        writeFile(repository() / "blobs" / "bbb", 70000);
        if (withSnapshot) {
            fs::create_directories(repository() / "snapshots" / commit);
            fs::create_symlink("../../blobs/aaa", repository() / "snapshots" / commit / "config.json");
            fs::create_symlink("../../blobs/bbb", repository() / "snapshots" / commit / "model.safetensors");
        }
        if (withRef) {
            fs::create_directories(repository() / "refs");
            std::ofstream(repository() / "refs" / "main") << commit;
        }
        writeFile(metadata() / "config.json.metadata", 10);
        writeFile(locks() / "aaa.lock", 0);
        std::int64_t total = allocatedSize(repository() / "blobs" / "aaa") + allocatedSize(repository() / "blobs" / "bbb");
        if (withRef) total += allocatedSize(repository() / "refs" / "main");
        return total;
    }

    fs::path root_;
    std::shared_ptr<ManagedLocalRuntime> runtime_;
};

TEST_F(CacheTree, StartsCheckingAndReadsNotDownloadedWithoutACachedSnapshotOfMain) {
    EXPECT_EQ(runtime_->currentStatus(),
              (ManagedLocalStatus{ManagedLocalStatus::Checking{}, "mlx-community/Qwen3.5-2B-4bit", root_}));
    EXPECT_EQ(runtime_->refreshStatus().state, ManagedLocalStatus::State(ManagedLocalStatus::NotDownloaded{}));
    downloadModel(/*withRef=*/false);
    EXPECT_EQ(runtime_->refreshStatus().state, ManagedLocalStatus::State(ManagedLocalStatus::NotDownloaded{}));
    EXPECT_FALSE(runtime_->cachedSizeOnDisk());
    fs::remove_all(repository());
    downloadModel(/*withRef=*/true, /*withSnapshot=*/false);
    EXPECT_EQ(runtime_->refreshStatus().state, ManagedLocalStatus::State(ManagedLocalStatus::NotDownloaded{}));
}

TEST_F(CacheTree, AvailableCarriesTheWholeRepositorySizeWithoutFollowingLinks) {
    const auto expected = downloadModel();
    // A file reached only through a link adds nothing.
    writeFile(root_ / "outside" / "huge", 200000);
    fs::create_symlink(root_ / "outside" / "huge", repository() / "snapshots" / commit / "extra");
    fs::create_directory_symlink(root_ / "outside", repository() / "linked-folder");
    const auto status = runtime_->refreshStatus();
    EXPECT_EQ(status.state, ManagedLocalStatus::State(ManagedLocalStatus::Available{expected, false}));
    EXPECT_EQ(runtime_->currentStatus(), status);
    EXPECT_EQ(runtime_->cachedSnapshotDirectory(), repository() / "snapshots" / commit);
}

TEST_F(CacheTree, SizeOfMissingAndEmptyFoldersIsZero) {
    EXPECT_EQ(ManagedLocalRuntime::sizeOnDisk(root_ / "missing"), 0);
    fs::create_directories(root_ / "empty");
    EXPECT_EQ(ManagedLocalRuntime::sizeOnDisk(root_ / "empty"), 0);
}

TEST_F(CacheTree, DeletionRemovesTheThreeFolders) {
    downloadModel();
    EXPECT_EQ(runtime_->deleteLocalFiles().state, ManagedLocalStatus::State(ManagedLocalStatus::NotDownloaded{}));
    EXPECT_FALSE(fs::exists(repository()));
    EXPECT_FALSE(fs::exists(metadata()));
    EXPECT_FALSE(fs::exists(locks()));
    EXPECT_TRUE(fs::exists(root_ / ".locks"));
    EXPECT_EQ(runtime_->deleteLocalFiles().state, ManagedLocalStatus::State(ManagedLocalStatus::NotDownloaded{}));
}

TEST_F(CacheTree, AFailedRemovalStopsThereAndLeavesTheStatusDeleting) {
    if (geteuid() == 0) GTEST_SKIP() << "root removes read-only folders";
    downloadModel();
    fs::permissions(root_ / ".metadata", fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_THROW(runtime_->deleteLocalFiles(), PlatformError);
    EXPECT_FALSE(fs::exists(repository()));
    EXPECT_TRUE(fs::exists(locks()));
    EXPECT_EQ(runtime_->currentStatus().state, ManagedLocalStatus::State(ManagedLocalStatus::Deleting{}));
    EXPECT_EQ(runtime_->refreshStatus().state, ManagedLocalStatus::State(ManagedLocalStatus::NotDownloaded{}));
}

void expectUnsupported(const std::function<void()>& operation) {
    try {
        operation();
        ADD_FAILURE() << "expected the unsupported-hardware error";
    } catch (const ManagedLocalRuntimeError& error) {
        EXPECT_EQ(error.kind(), ManagedLocalRuntimeError::Kind::unsupportedHardware);
        EXPECT_EQ(error.message(), unsupportedText);
    }
}

TEST_F(CacheTree, PreparingUpdatingAndGeneratingFailOnThisHardware) {
    bool handlerCalled = false;
    const auto before = runtime_->currentStatus();
    expectUnsupported([&] { runtime_->prepare([&](const ManagedLocalStatus&) { handlerCalled = true; }); });
    expectUnsupported([&] { runtime_->update([&](const ManagedLocalStatus&) { handlerCalled = true; }); });
    EXPECT_FALSE(handlerCalled);
    EXPECT_EQ(runtime_->currentStatus(), before);

    const AssistancePrompt prompt{"system", "user", "{}"};
    const MLXManagedLocalLLMClient client(runtime_, &MLXManagedLocalLLMClient::relayRuntimeStream);
    auto generation = runtime_->generate(prompt, GenerationParameters::shared());
    expectUnsupported([&] { EXPECT_FALSE(generation.next()) << "no chunk before the error"; });
    auto relayed = client.stream(prompt);
    expectUnsupported([&] { EXPECT_FALSE(relayed.next()) << "no chunk before the error"; });
    expectUnsupported([&] { client.complete(prompt); });
}

TEST(ManagedLocalRuntimeSharing, OneRuntimePerModelAcrossThreads) {
    std::vector<std::future<std::shared_ptr<ManagedLocalRuntime>>> askers;
    for (int i = 0; i < 8; ++i) {
        askers.push_back(std::async(std::launch::async, [] { return ManagedLocalRuntime::shared(ManagedLocalModel::gemma4_E4B); }));
    }
    std::set<ManagedLocalRuntime*> runtimes;
    for (auto& asker : askers) runtimes.insert(asker.get().get());
    EXPECT_EQ(runtimes.size(), 1u);
    EXPECT_NE(ManagedLocalRuntime::shared(ManagedLocalModel::qwen3_8_27B).get(), *runtimes.begin());

    const MLXManagedLocalLLMClient first(ManagedLocalModel::gemma4_E4B);
    const MLXManagedLocalLLMClient second(ManagedLocalModel::gemma4_E4B);
    EXPECT_EQ(first.runtime(), second.runtime());
    EXPECT_EQ(&first.generateParameters(), &second.generateParameters());
}

}  // namespace
}  // namespace mirvel
