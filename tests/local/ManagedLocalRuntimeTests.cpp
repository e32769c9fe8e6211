/*
 * Exercises ManagedLocalRuntime against small fake caches on disk, from reading status and size to
 * deletion, unsupported hardware and serial execution. The CacheTree fixture gives each test a
 * fresh root and a runtime bound to it; downloadModel() fills that root and returns the size the
 * runtime should report. Tests then change the tree and compare the runtime's status with the
 * files that remain. Status is remembered between calls, so a change on disk is expected to show
 * after refreshStatus(), not in currentStatus() alone. The last test leaves the fixture and checks
 * that runtimes are shared per model.
 */
#include "local/MLXManagedLocalLLMClient.h"
#include "local/ManagedLocalRuntime.h"
#include "local/ManagedLocalRuntimeError.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <set>
#include <thread>

namespace mirvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto commit = "0123456789abcdef0123456789abcdef01234567";
const std::string unsupportedText = "Local inference with the MLX runtime currently requires Apple silicon.";

// Measures allocated space, not length: st_blocks counts units of 512 bytes. On a file system with
// 4096-byte blocks, a 5000-byte file typically takes two of them, or 16 units, giving 8192. lstat
// measures a link itself and not its target.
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
        // The process id and test name keep test processes running at the same time out of each
        // other's folders.
        root_ = fs::temp_directory_path() / ("mirvel-hub-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        runtime_ = std::make_shared<ManagedLocalRuntime>(ManagedLocalModel::qwen3_5_2B, ModelHubCache(root_));
    }
    void TearDown() override {
        // Most tests never create .metadata, so the permission change must be able to fail without
        // throwing. Where a test made that folder read-only, write access has to return before
        // remove_all can empty it.
        std::error_code ignored;
        fs::permissions(root_ / ".metadata", fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root_);
        // The registry is shared by the whole process, so work still running here could reach into
        // the next test.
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
            // A relative link target is resolved from the link's own folder: two steps up from
            // snapshots/<commit> is the repository, which holds blobs.
            fs::create_symlink("../../blobs/aaa", repository() / "snapshots" / commit / "config.json");
            fs::create_symlink("../../blobs/bbb", repository() / "snapshots" / commit / "model.safetensors");
        }
        if (withRef) {
            fs::create_directories(repository() / "refs");
            // The ref contains the name of the snapshot folder, and this is what ties "main" to a
            // snapshot. Leaving out either one makes an incomplete cache.
            std::ofstream(repository() / "refs" / "main") << commit;
        }
        writeFile(metadata() / "config.json.metadata", 10);
        writeFile(locks() / "aaa.lock", 0);
        // Only the blobs and the ref count. Links add nothing, and the metadata and lock files lie
        // outside the repository folder. With plain 4096-byte blocks the sum is 8192 + 73728 +
        // 4096 = 86016.
        std::int64_t total = allocatedSize(repository() / "blobs" / "aaa") + allocatedSize(repository() / "blobs" / "bbb");
        if (withRef) total += allocatedSize(repository() / "refs" / "main");
        return total;
    }

    fs::path root_;
    std::shared_ptr<ManagedLocalRuntime> runtime_;
};

TEST_F(CacheTree, StartsCheckingAndReadsNotDownloadedWithoutACachedSnapshotOfMain) {
    // Before the first refresh the status is Checking, even though the cache is already known to
    // be empty on disk.
    EXPECT_EQ(runtime_->currentStatus(),
              (ManagedLocalStatus{ManagedLocalStatus::Checking{}, "mlx-community/Qwen3.5-2B-4bit", root_}));
    EXPECT_EQ(runtime_->refreshStatus().state, ManagedLocalStatus::State(ManagedLocalStatus::NotDownloaded{}));
    // Blobs and a snapshot are present here, but without the ref nothing says which snapshot is
    // "main".
    downloadModel(/*withRef=*/false);
    EXPECT_EQ(runtime_->refreshStatus().state, ManagedLocalStatus::State(ManagedLocalStatus::NotDownloaded{}));
    EXPECT_FALSE(runtime_->cachedSizeOnDisk());
    // The snapshot from the first download must go, or adding the ref would complete the cache
    // instead of leaving the ref pointing at nothing.
    fs::remove_all(repository());
    downloadModel(/*withRef=*/true, /*withSnapshot=*/false);
    EXPECT_EQ(runtime_->refreshStatus().state, ManagedLocalStatus::State(ManagedLocalStatus::NotDownloaded{}));
}

TEST_F(CacheTree, AvailableCarriesTheWholeRepositorySizeWithoutFollowingLinks) {
    const auto expected = downloadModel();
    // A file reached only through a link adds nothing.
    writeFile(root_ / "outside" / "huge", 200000);
    fs::create_symlink(root_ / "outside" / "huge", repository() / "snapshots" / commit / "extra");
    // Covers the second way to reach the outside file: a linked folder that a recursive walk might
    // enter, beside the linked file above.
    fs::create_directory_symlink(root_ / "outside", repository() / "linked-folder");
    const auto status = runtime_->refreshStatus();
    EXPECT_EQ(status.state, ManagedLocalStatus::State(ManagedLocalStatus::Available{expected, false}));
    // refreshStatus() must also store what it returns, so a later currentStatus() gives the same
    // value without another change.
    EXPECT_EQ(runtime_->currentStatus(), status);
    EXPECT_EQ(runtime_->cachedSnapshotDirectory(), repository() / "snapshots" / commit);
}

TEST_F(CacheTree, SizeOfMissingAndEmptyFoldersIsZero) {
    // A missing folder gives zero rather than an error, so callers need not check that it exists
    // first.
    EXPECT_EQ(ManagedLocalRuntime::sizeOnDisk(root_ / "missing"), 0);
    fs::create_directories(root_ / "empty");
    EXPECT_EQ(ManagedLocalRuntime::sizeOnDisk(root_ / "empty"), 0);
}

// While it lives, the process can open only `spare` more files or folders.
class FewFileHandles {
public:
    explicit FewFileHandles(int spare) {
        getrlimit(RLIMIT_NOFILE, &saved_);
        // The limit bounds descriptor numbers, not how many are open, so it has to be set relative
        // to the highest number in use. With 20 as the highest and 8 spare, the limit becomes 29
        // and numbers up to 28 stay allowed.
        int highest = 0;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            highest = std::max(highest, std::stoi(entry.path().filename().string()));
        }
        rlimit few = saved_;
        few.rlim_cur = static_cast<rlim_t>(highest + spare + 1);
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without privileges. Unused numbers below the highest would still be free,
        // which is why the limit alone does not give an exact count.
        setrlimit(RLIMIT_NOFILE, &few);
        // Takes every free handle below the limit, then gives back exactly `spare`.
        for (int handle; (handle = open("/dev/null", O_RDONLY)) >= 0;) taken_.push_back(handle);
        for (int i = 0; i < spare && !taken_.empty(); ++i) {
            close(taken_.back());
            taken_.pop_back();
        }
    }
    ~FewFileHandles() {
        for (const int handle : taken_) close(handle);
        setrlimit(RLIMIT_NOFILE, &saved_);
    }
    FewFileHandles(const FewFileHandles&) = delete;
    FewFileHandles& operator=(const FewFileHandles&) = delete;

private:
    rlimit saved_{};
    std::vector<int> taken_;
};

TEST_F(CacheTree, SizeWalkGoesOnPastFoldersItCannotOpen) {
    std::int64_t expected = 0;
    for (const auto* part : {"first", "second"}) {
        fs::path deep = root_ / "walked" / part;
        // Forty nested folders against eight free handles: a walk that keeps one handle open per
        // level runs out well before the bottom.
        for (int level = 0; level < 40; ++level) deep /= "level";
        fs::create_directories(deep);
        // The file lies beside the top "level" folder, so it can be counted even when the deeper
        // folders cannot be opened. The whole tree is built before the limit drops, because
        // writing files needs handles too.
        writeFile(root_ / "walked" / part / "file", 9000);
        expected += allocatedSize(root_ / "walked" / part / "file");
    }
    // Whichever part the walk enters first, a walk that stopped where it ran out of handles
    // would never count the other part's file.
    const FewFileHandles fewHandles(8);
    EXPECT_EQ(ManagedLocalRuntime::sizeOnDisk(root_ / "walked"), expected);
}

TEST_F(CacheTree, DeletionRemovesTheThreeFolders) {
    downloadModel();
    EXPECT_EQ(runtime_->deleteLocalFiles().state, ManagedLocalStatus::State(ManagedLocalStatus::NotDownloaded{}));
    EXPECT_FALSE(fs::exists(repository()));
    EXPECT_FALSE(fs::exists(metadata()));
    EXPECT_FALSE(fs::exists(locks()));
    // The parent folder stays, since it can hold the locks of other repositories.
    EXPECT_TRUE(fs::exists(root_ / ".locks"));
    // Deleting again with nothing left succeeds and gives the same status.
    EXPECT_EQ(runtime_->deleteLocalFiles().state, ManagedLocalStatus::State(ManagedLocalStatus::NotDownloaded{}));
}

TEST_F(CacheTree, AFailedRemovalStopsThereAndLeavesTheStatusDeleting) {
    // Root ignores the permission bits, so the removal below would succeed and nothing would be
    // thrown.
    if (geteuid() == 0) GTEST_SKIP() << "root removes read-only folders";
    downloadModel();
    // Removing an entry needs write access to its parent folder, so this blocks the metadata
    // folder while leaving the repository and the locks removable.
    fs::permissions(root_ / ".metadata", fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_THROW(runtime_->deleteLocalFiles(), PlatformError);
    // Together with the next check this fixes the order: repository first, then metadata, then
    // locks. The failure in the middle leaves the locks untouched.
    EXPECT_FALSE(fs::exists(repository()));
    EXPECT_TRUE(fs::exists(locks()));
    EXPECT_EQ(runtime_->currentStatus().state, ManagedLocalStatus::State(ManagedLocalStatus::Deleting{}));
    // A refresh reads the disk again, so it also leads out of a status stuck at Deleting.
    EXPECT_EQ(runtime_->refreshStatus().state, ManagedLocalStatus::State(ManagedLocalStatus::NotDownloaded{}));
}

// Fails if the operation returns normally, and checks both kind and text if it throws the expected
// type. Any other exception leaves this function and fails the calling test.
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
    // prepare() and update() throw from the call itself, before reporting any status to the
    // handler, and the stored status must stay as it was.
    expectUnsupported([&] { runtime_->prepare([&](const ManagedLocalStatus&) { handlerCalled = true; }); });
    expectUnsupported([&] { runtime_->update([&](const ManagedLocalStatus&) { handlerCalled = true; }); });
    EXPECT_FALSE(handlerCalled);
    EXPECT_EQ(runtime_->currentStatus(), before);

    const AssistancePrompt prompt{"system", "user", "{}"};
    const MLXManagedLocalLLMClient client(runtime_, &MLXManagedLocalLLMClient::relayRuntimeStream);
    // generate() and stream() return a stream without throwing here; the error comes out of the
    // first next(). A chunk would fail the inner expectation, and a quiet end of the stream would
    // fail expectUnsupported().
    auto generation = runtime_->generate(prompt, GenerationParameters::shared());
    expectUnsupported([&] { EXPECT_FALSE(generation.next()) << "no chunk before the error"; });
    auto relayed = client.stream(prompt);
    expectUnsupported([&] { EXPECT_FALSE(relayed.next()) << "no chunk before the error"; });
    expectUnsupported([&] { client.complete(prompt); });
}

TEST_F(CacheTree, EveryOperationWaitsForTheOneRunningOnTheExecutor) {
    downloadModel();
    const auto executor = std::make_shared<SerialExecutor>();
    // The executor is passed in so that the test can occupy it and watch the runtime's calls
    // queue.
    const auto runtime = std::make_shared<ManagedLocalRuntime>(ManagedLocalModel::qwen3_5_2B, ModelHubCache(root_), executor);
    // The calls that fail on this hardware are listed too, as they must wait their turn before
    // throwing. Deletion comes last because it removes the tree that the others read.
    const std::vector<std::pair<std::string, std::function<void()>>> operations{
        {"currentStatus", [&] { runtime->currentStatus(); }},
        {"refreshStatus", [&] { runtime->refreshStatus(); }},
        {"cachedStatus", [&] { runtime->cachedStatus(false); }},
        {"cachedSnapshotDirectory", [&] { runtime->cachedSnapshotDirectory(); }},
        {"cachedSizeOnDisk", [&] { runtime->cachedSizeOnDisk(); }},
        {"prepare", [&] { EXPECT_THROW(runtime->prepare({}), ManagedLocalRuntimeError); }},
        {"update", [&] { EXPECT_THROW(runtime->update({}), ManagedLocalRuntimeError); }},
        {"generate", [&] { EXPECT_THROW(runtime->generate({}, GenerationParameters::shared()).next(), ManagedLocalRuntimeError); }},
        {"deleteLocalFiles", [&] { runtime->deleteLocalFiles(); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        std::atomic<bool> done = false;
        std::thread caller;
        // The caller starts inside the held turn, so its operation cannot slip in before the
        // executor is busy. The loop ends in both cases: a queued operation raises waitingCount(),
        // and one that bypasses the executor sets done.
        executor->run([&] {
            caller = std::thread([&] {
                operation();
                done = true;
            });
            // Held here until the operation either queues behind this turn or runs past it.
            while (executor->waitingCount() == 0 && !done) std::this_thread::yield();
            EXPECT_FALSE(done) << "ran while another operation held the executor";
        });
        // Joining inside the turn would deadlock, since the operation waits for that turn to end.
        // The thread is declared outside so that it can be joined here.
        caller.join();
        EXPECT_TRUE(done);
    }
}

TEST(ManagedLocalRuntimeSharing, OneRuntimePerModelAcrossThreads) {
    std::vector<std::future<std::shared_ptr<ManagedLocalRuntime>>> askers;
    for (int i = 0; i < 8; ++i) {
        // The async policy runs each request on its own thread, so eight callers can race to
        // create the runtime. The default policy could defer them all to this thread.
        askers.push_back(std::async(std::launch::async, [] { return ManagedLocalRuntime::shared(ManagedLocalModel::gemma4_E4B); }));
    }
    std::set<ManagedLocalRuntime*> runtimes;
    // The first get() waits for the future and the second takes the raw pointer. The set drops
    // duplicates, so one entry means that all eight callers got the same object.
    for (auto& asker : askers) runtimes.insert(asker.get().get());
    EXPECT_EQ(runtimes.size(), 1u);
    EXPECT_NE(ManagedLocalRuntime::shared(ManagedLocalModel::qwen3_8_27B).get(), *runtimes.begin());

    const MLXManagedLocalLLMClient first(ManagedLocalModel::gemma4_E4B);
    const MLXManagedLocalLLMClient second(ManagedLocalModel::gemma4_E4B);
    EXPECT_EQ(first.runtime(), second.runtime());
    // Both clients must refer to the same parameters object, not to equal copies.
    EXPECT_EQ(&first.generateParameters(), &second.generateParameters());
}

}  // namespace
}  // namespace mirvel
