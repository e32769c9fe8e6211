/*
 * Exercises a controller that hands local model work to workers and takes their answers back
 * through the Qt event loop, plus the functions that turn its status into text, buttons and
 * progress. The fixture writes a cache into a temporary folder and gives the controller runtimes
 * over that same folder. A test prepares files, calls the controller, checks what it shows at
 * once, then calls settle() before checking the outcome. The order matters: until events are
 * processed, the controller still shows the state set by the call itself. The later tests pass
 * statuses, fractions and byte counts straight to the functions and need no cache.
 */
#include "core/ProducerRegistry.h"
#include "settings/ManagedLocalKinds.h"
#include "settingswindow/ByteCountText.h"
#include "settingswindow/LocalModelController.h"
#include "settingswindow/LocalModelSectionPlan.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace mirvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits for every worker to end, then delivers what they sent back.
void finishRuntimeWork() {
    // The wait has to come first: an answer still being worked out would not yet be in the queue
    // when processEvents runs. A timeout is a fatal failure but returns from this helper only, so
    // the caller carries on.
    ASSERT_TRUE(ProducerRegistry::shared().waitUntilIdle(10s));
    QCoreApplication::processEvents();
}
using Status = ManagedLocalStatus;

// Serves as both the snapshot folder's name and the text of refs/main in download(). The two must
// agree, or the ref would lead to no snapshot.
constexpr auto commit = "0123456789abcdef0123456789abcdef01234567";
// Compared as a whole string, so any change in the runtime's wording breaks the tests that use it.
// Those tests also depend on running where the MLX runtime refuses to start.
const std::string unsupported = "Local inference with the MLX runtime currently requires Apple silicon.";

// A model-hub download cache in a temporary folder, with the controller's runtimes over it.
class LocalModels : public ::testing::Test {
protected:
    // No runtime work outlives the test's cache folder.
    void TearDown() override { finishRuntimeWork(); }

    fs::path root() const { return folder_.path().toStdString(); }
    fs::path repository(ManagedLocalModel model) const {
        // Turns "mlx-community/Qwen3.5-2B-4bit" into the folder
        // "models--mlx-community--Qwen3.5-2B-4bit". The ID must contain a slash: without one,
        // find() gives npos and replace() throws.
        std::string name = configuration(model).repositoryID;
        name.replace(name.find('/'), 1, "--");
        return root() / ("models--" + name);
    }

    // Lays out a finished download: the bytes in blobs, a snapshot folder named after the commit
    // that links to them, and a ref naming that commit. The streams are temporaries, so each file
    // is flushed and closed by the end of its statement.
    void download(ManagedLocalModel model) {
        const fs::path folder = repository(model);
        fs::create_directories(folder / "blobs");
        std::ofstream(folder / "blobs" / "weights") << std::string(9000, 'w');
        fs::create_directories(folder / "snapshots" / commit);
        // A relative link is resolved from the folder that holds it. Two steps up from
        // snapshots/<commit> is the repository folder, so the target is its blobs/weights.
        fs::create_symlink("../../blobs/weights", folder / "snapshots" / commit / "model.safetensors");
        fs::create_directories(folder / "refs");
        std::ofstream(folder / "refs" / "main") << commit;
    }

    // The lambda keeps one runtime per model in runtimes_, created on first request, so later
    // requests and a second controller share it. The reference into the map is what makes the new
    // runtime stick. Because the lambda captures this, it must not be called after the fixture is
    // gone.
    LocalModelRuntimes runtimes() {
        return {root(), [this](ManagedLocalModel model) {
                    auto& runtime = runtimes_[model];
                    if (!runtime) runtime = std::make_shared<ManagedLocalRuntime>(model, ModelHubCache(root()));
                    return runtime;
                }};
    }

    // Runs the event loop until the operation's results have come back.
    void settle() {
        // Three conditions are needed because a first check shows Checking without setting the
        // operation flag, while the flag can stay set after a switch to another model. qWaitFor
        // processes events while it waits and gives up after five seconds by default.
        ASSERT_TRUE(QTest::qWaitFor([this] {
            return !controller.operationInProgress() && !std::holds_alternative<Status::Checking>(controller.status().state) &&
                   !isBusy(controller.status());
        }));
    }

    // Carries the repository ID and cache folder as well as the state, so a right state shown for
    // the wrong model does not pass as equal.
    Status statusOf(ManagedLocalModel model, Status::State state) const {
        return {std::move(state), configuration(model).repositoryID, root()};
    }

    // The order of these three members matters. The controller's initializer calls runtimes(),
    // which reads folder_ and hands out a lambda that uses runtimes_, so both must be built before
    // it. Destruction runs in reverse: the controller goes first and the folder is removed last.
    QTemporaryDir folder_;
    std::map<ManagedLocalModel, std::shared_ptr<ManagedLocalRuntime>> runtimes_;
    LocalModelController controller{runtimes()};
};

// Nothing is selected here, so this pins the starting state. It also shows that checking
// availability does not count as an operation: the state is Checking while the flag is false.
TEST_F(LocalModels, AFreshControllerChecksTheFirstModel) {
    EXPECT_EQ(controller.managedModel(), ManagedLocalModel::gemma4_E4B);
    EXPECT_EQ(controller.status(), statusOf(ManagedLocalModel::gemma4_E4B, Status::Checking{}));
    EXPECT_EQ(localModelStatusText(controller.status()), "Checking model availability");
    EXPECT_EQ(controller.updateMessage(), std::nullopt);
    EXPECT_FALSE(controller.operationInProgress());
}

TEST_F(LocalModels, SelectingAnotherModelShowsCheckingAtOnceThenWhatTheCacheHolds) {
    download(ManagedLocalModel::qwen3_5_2B);
    controller.select(ManagedLocalModel::qwen3_5_2B);
    // Read before the event loop runs, so the new model is already named while its state is still
    // Checking, even though its files are on disk.
    EXPECT_EQ(controller.status(), statusOf(ManagedLocalModel::qwen3_5_2B, Status::Checking{}));
    settle();
    const auto* available = std::get_if<Status::Available>(&controller.status().state);
    ASSERT_NE(available, nullptr);
    // Strictly greater, because the counted size takes in more than the 9000 bytes of the blob.
    // The exact total is left open, and the plan's text is checked against this same value.
    EXPECT_GT(available->sizeBytes, 9000);
    EXPECT_FALSE(available->loadedInMemory);

    const auto plan = LocalModelSectionPlan::make(controller, LLMProviderKind::qwen35_2BLocal);
    EXPECT_EQ(plan.status, "Ready on this computer (" + byteCountText(available->sizeBytes) + ")");
    EXPECT_EQ(plan.engine, "MLX");
    EXPECT_EQ(plan.repository, "mlx-community/Qwen3.5-2B-4bit");
    EXPECT_EQ(plan.cacheFolder, root().string());
    EXPECT_EQ(plan.modelMenu.selectedIndex, 2u);
    EXPECT_EQ(plan.buttons, (std::vector<LocalModelButtonPlan>{{LocalModelAction::refresh, "Refresh", false, true},
                                                               {LocalModelAction::updateFiles, "Update Files", false, true},
                                                               {LocalModelAction::deleteFiles, "Delete", false, true}}));
}

TEST_F(LocalModels, DownloadOnThisBuildEndsInFailedWithItsReasonShown) {
    controller.select(ManagedLocalModel::gemma4_E4B);
    settle();
    // Nothing was downloaded in this test, so an empty cache folder reads as NotDownloaded and not
    // as a failure.
    EXPECT_EQ(controller.status(), statusOf(ManagedLocalModel::gemma4_E4B, Status::NotDownloaded{}));
    EXPECT_EQ(LocalModelSectionPlan::make(controller, LLMProviderKind::gemma4E4BLocal).buttons.front().title, "Download");

    controller.prepare();
    // The flag is set within prepare() itself, before any event is processed. That lets a second
    // call be refused straight away.
    EXPECT_TRUE(controller.operationInProgress());
    settle();
    EXPECT_EQ(controller.status(), statusOf(ManagedLocalModel::gemma4_E4B, Status::Failed{unsupported}));
    const auto plan = LocalModelSectionPlan::make(controller, LLMProviderKind::gemma4E4BLocal);
    // A failure is shown in two places: a fixed, general status line and the runtime's own reason
    // in failureReason.
    EXPECT_EQ(plan.status, "Setup needs attention");
    EXPECT_EQ(plan.failureReason, unsupported);
    EXPECT_EQ(plan.engine, "Unavailable");
    EXPECT_EQ(plan.buttons.front(), (LocalModelButtonPlan{LocalModelAction::retrySetup, "Retry Setup", true, true}));
}

TEST_F(LocalModels, DeletingRemovesTheFilesAndAFailedUpdateKeepsWhatTheCacheHolds) {
    download(ManagedLocalModel::qwen3_5_2B);
    controller.select(ManagedLocalModel::qwen3_5_2B);
    settle();

    controller.updateFiles();
    EXPECT_EQ(controller.updateMessage(), "Checking Hugging Face and downloading changed files\u2026");
    EXPECT_FALSE(LocalModelSectionPlan::make(controller, LLMProviderKind::qwen35_2BLocal).buttons.front().isEnabled);
    settle();
    // A failed update reports through updateMessage and leaves the state at Available, since the
    // old files are still usable. A failed prepare() instead puts the reason into a Failed state.
    EXPECT_EQ(controller.updateMessage(), "Update failed: " + unsupported);
    EXPECT_TRUE(std::holds_alternative<Status::Available>(controller.status().state));

    QSignalSpy changes(&controller, &LocalModelController::changed);
    controller.deleteLocalFiles();
    EXPECT_EQ(controller.status(), statusOf(ManagedLocalModel::qwen3_5_2B, Status::Deleting{}));
    // A default Progress means a bar without a known fraction. That differs from nullopt, which
    // means no bar at all.
    EXPECT_EQ(LocalModelSectionPlan::make(controller, LLMProviderKind::qwen35_2BLocal).progress,
              LocalModelSectionPlan::Progress{}) << "an activity bar while deleting";
    settle();
    EXPECT_EQ(controller.status(), statusOf(ManagedLocalModel::qwen3_5_2B, Status::NotDownloaded{}));
    // Looks at the disk as well as the status, so a deletion that changed only what is shown would
    // fail.
    EXPECT_FALSE(fs::exists(repository(ManagedLocalModel::qwen3_5_2B)));
    EXPECT_EQ(controller.updateMessage(), "Update failed: " + unsupported) << "the message outlives a deletion";
}

TEST_F(LocalModels, OperationsDoNothingWhileOneRuns) {
    controller.select(ManagedLocalModel::gemma4_E4B);
    settle();
    controller.prepare();
    // The spy starts after the first prepare(), so that call's own signals are not counted. The
    // count is read before settle(), because the running operation may signal when it ends. In
    // between, the four refused calls must emit nothing.
    QSignalSpy changes(&controller, &LocalModelController::changed);
    controller.refresh();
    controller.updateFiles();
    controller.deleteLocalFiles();
    controller.prepare();
    EXPECT_EQ(changes.count(), 0);
    settle();
}

TEST_F(LocalModels, ASwitchDuringAnOperationLeavesNothingOfItBehind) {
    download(ManagedLocalModel::qwen3_5_2B);
    controller.select(ManagedLocalModel::qwen3_5_2B);
    settle();
    controller.updateFiles();
    // No events have run since updateFiles(), so its answer cannot have been taken in yet and the
    // switch falls in the middle of the operation.
    controller.select(ManagedLocalModel::gemma4_E4B);
    EXPECT_EQ(controller.updateMessage(), std::nullopt) << "a switch clears the message";
    EXPECT_TRUE(controller.operationInProgress()) << "the flag belongs to the controller";
    // Refused because the flag from the other model's update is still set. Had it been accepted,
    // it would end in Failed, as in the download test, so NotDownloaded below proves the refusal.
    controller.prepare();
    settle();
    EXPECT_EQ(controller.updateMessage(), std::nullopt);
    EXPECT_EQ(controller.status(), statusOf(ManagedLocalModel::gemma4_E4B, Status::NotDownloaded{}))
        << "the update's answer for the other model is dropped, and the new model's prepare was refused";
}

TEST_F(LocalModels, SelectingTheShownModelKeepsTheMessageAndStatusUntilTheAnswer) {
    download(ManagedLocalModel::gemma4_E4B);
    controller.select(ManagedLocalModel::gemma4_E4B);
    settle();
    controller.updateFiles();
    settle();
    // A copy, so the comparison after select() is against the earlier value. Unlike a switch to
    // another model, selecting the shown one neither goes back to Checking nor clears the message.
    const Status before = controller.status();
    controller.select(ManagedLocalModel::gemma4_E4B);
    EXPECT_EQ(controller.status(), before);
    settle();
    EXPECT_EQ(controller.updateMessage(), "Update failed: " + unsupported);
}

TEST_F(LocalModels, AControllerGoneBeforeTheAnswerIsLeftAlone) {
    // Created on the heap so it can be destroyed while its check is still pending.
    // finishRuntimeWork() then delivers the answer, and the test passes if that does not crash.
    auto* shortLived = new LocalModelController(runtimes());
    shortLived->select(ManagedLocalModel::qwen3_6_27B);
    delete shortLived;
    finishRuntimeWork();
    SUCCEED() << "the answer found no controller and touched nothing";
}

TEST(LocalModelSectionPlan, ShowsEveryStateAsThePartsTablesSay) {
    const auto plan = [](Status::State state, bool inProgress = false) {
        return LocalModelSectionPlan::make({std::move(state), "mlx-community/gemma-4-26b-a4b-it-4bit", "/cache"}, inProgress, std::nullopt,
                                           LLMProviderKind::gemma4Local);
    };
    const auto half = plan(Status::Downloading{0.5});
    EXPECT_EQ(half.status, "Downloading model (50%)");
    EXPECT_EQ(half.progress, LocalModelSectionPlan::Progress{0.5});
    // The lambda passes inProgress as false by default, so Refresh is disabled here by the
    // Downloading state alone.
    EXPECT_EQ(half.buttons, (std::vector<LocalModelButtonPlan>{{LocalModelAction::refresh, "Refresh", false, false}}));
    EXPECT_EQ(half.modelMenu.selectedIndex, 1u) << "Gemma 4 26B-A4B";
    EXPECT_EQ(half.modelMenu.options[1].title, "Gemma 4 26B-A4B");

    EXPECT_EQ(plan(Status::Downloading{}).progress, LocalModelSectionPlan::Progress{});
    EXPECT_EQ(plan(Status::Loading{}).engine, "Loading MLX");
    EXPECT_EQ(plan(Status::Loading{}).status, "Preparing local model");
    // The second field of Available is loadedInMemory. When true the engine reads "MLX ready"; the
    // cached model above, with false, reads plain "MLX".
    EXPECT_EQ(plan(Status::Available{2'500'000'000, true}).engine, "MLX ready");
    EXPECT_EQ(plan(Status::Available{2'500'000'000, true}).status, "Ready on this computer (2.5 GB)");
    EXPECT_EQ(plan(Status::Checking{}).progress, std::nullopt);
    EXPECT_EQ(plan(Status::Deleting{}).status, "Removing local files");
    EXPECT_EQ(plan(Status::NotDownloaded{}, true).buttons.front(), (LocalModelButtonPlan{LocalModelAction::download, "Download", true, true}))
        << "Download carries no disabled state";
    EXPECT_EQ(plan(Status::NotDownloaded{}).modelMenu.options.size(), 5u);
}

TEST(LocalModelSectionPlan, DownloadFractionsAreClampedAndANonNumberShowsNoValue) {
    // Percentages are cut, not rounded: 0.426 gives 42 and 0.999 gives 99, so 100% appears only
    // once the fraction reaches 1. Infinities clamp to the ends like other values out of range.
    // NaN has no place in that order, so the text drops the percentage.
    const std::pair<double, std::string> cases[] = {
        {0.0, "Downloading model (0%)"},   {0.426, "Downloading model (42%)"}, {0.999, "Downloading model (99%)"},
        {1.0, "Downloading model (100%)"}, {1.7, "Downloading model (100%)"},  {-0.2, "Downloading model (0%)"},
        {INFINITY, "Downloading model (100%)"}, {-INFINITY, "Downloading model (0%)"}, {NAN, "Downloading model"},
    };
    for (const auto& [fraction, text] : cases) {
        EXPECT_EQ(localModelStatusText({Status::Downloading{fraction}, "r", "/c"}), text) << fraction;
    }
    EXPECT_EQ(shownFraction(NAN), std::nullopt);
    EXPECT_EQ(shownFraction(2.0), 1.0);
}

TEST(ByteCountText, ShowsSizesInDecimalUnitsLikeAFileManager) {
    // Steps are powers of 1000 and values are rounded: 1499 stays at 1 KB and 1500 becomes 2 KB.
    // Rounding can move a size up a unit, as 999,600 bytes would be 1000 KB and shows as 1 MB. MB
    // has one decimal (1.25 becomes 1.3), GB and TB two, and trailing zeros are dropped.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "Zero KB"},     {1, "1 byte"},          {999, "999 bytes"},      {1000, "1 KB"},
        {1499, "1 KB"},     {1500, "2 KB"},         {999'600, "1 MB"},       {1'250'000, "1.3 MB"},
        {2'000'000, "2 MB"}, {4'250'000'000, "4.25 GB"}, {4'000'000'000, "4 GB"}, {1'234'000'000'000, "1.23 TB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(byteCountText(bytes), text) << bytes;
}

TEST(ManagedLocalKinds, PairEachManagedModelWithItsKind) {
    // Goes through the enum's own list, so a model added there is covered too. The round trip also
    // fails if two models share a kind, since the way back can give only one of them.
    for (const auto& [model, name] : EnumNames<ManagedLocalModel>::cases) {
        EXPECT_EQ(managedLocalModel(managedLocalKind(model)), model) << name;
    }
    EXPECT_EQ(managedLocalKind(ManagedLocalModel::gemma4_26BA4B), LLMProviderKind::gemma4Local);
    // Despite its name, this kind stands for no managed model.
    EXPECT_EQ(managedLocalModel(LLMProviderKind::local), std::nullopt);
}

}  // namespace
}  // namespace mirvel
