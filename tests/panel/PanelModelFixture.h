#pragma once

#include "PanelTestSupport.h"
#include "engine/MirvelAssistanceEngine.h"
#include "panel/model/AssistPanelModel.h"
#include "platform/simulated/RecordingLog.h"
#include "runtime/MainTask.h"
#include "store/InMemoryScenarioCardRepository.h"
#include "store/NoopSyncCoordinator.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace mirvel::testing {

// An answer that parses in either mode and suggests a card.
inline constexpr std::string_view answerWithCard = R"({"meaning": "m", "usage": "u", "primarySuggestion": "p",
  "explanation": "e", "alternatives": ["a"],
  "saveSuggestion": {"headlinePhrase": "h", "explanation": "x", "usageNote": "n", "toneRegisterNote": "t", "examples": []},
  "learningInsight": {"headlinePhrase": "h", "explanation": "x", "usageNote": "n", "toneRegisterNote": "t", "examples": []}})";
inline constexpr std::string_view answerWithoutCard =
    R"({"meaning": "m", "usage": "u", "primarySuggestion": "p", "explanation": "e", "alternatives": []})";

// The application lives to the end of the process; Qt cannot be torn down among the exit
// handlers.
inline void ensureCoreApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 0;
    new QCoreApplication(argc, nullptr);
}

inline MirvelAssistanceEngine answeringWith(SharedLLMClient client) {
    return MirvelAssistanceEngine(ContextRouter(), AssistancePromptFactory(), AssistanceResponseParser(),
                                  [] { return AssistancePromptOptions{}; }, std::move(client));
}

// Sends the rest of an answer to stream `run` and waits for the model to show it finished.
inline bool answerStream(const GatedLLMClient& llm, const AssistPanelModel& model, std::size_t run, std::string_view text) {
    const AssistPanelViewState before = model.state();
    llm.send(run, std::string(text));
    llm.finish(run);
    return runEventsUntil(
        [&] { return model.state().kind() == AssistPanelViewState::Kind::loaded && model.state() != before; });
}

// The card store, with saves that fail on request.
class ScriptedRepository final : public ScenarioCardRepository {
public:
    std::vector<ScenarioCard> fetchCards() override { return store_.fetchCards(); }
    std::vector<ReviewItem> fetchDueReviewItems(Instant asOf) override { return store_.fetchDueReviewItems(asOf); }
    std::optional<ReviewState> reviewState(const Uuid& cardID) override { return store_.reviewState(cardID); }
    std::optional<ScenarioCard> card(const Uuid& id) override { return store_.card(id); }
    void save(const ScenarioCard& card) override {
        if (saveFailure) throw PlatformError(*saveFailure);
        store_.save(card);
    }
    void updateUserNote(const std::optional<Text>& note, const Uuid& cardID) override {
        store_.updateUserNote(note, cardID);
    }
    void deleteCard(const Uuid& id) override { store_.deleteCard(id); }
    void saveReviewState(const Uuid& cardID, const ReviewState& state) override {
        store_.saveReviewState(cardID, state);
    }

    std::optional<std::string> saveFailure;

private:
    InMemoryScenarioCardRepository store_{{}, {}};
};

// A synchronisation step that lets the test run other main-thread work in its middle.
class ScriptedSyncCoordinator final : public SyncCoordinator {
public:
    SyncStatus currentStatus() const override { return SyncStatus::ready(); }
    void sync() override {
        if (duringSync) duringSync();
    }

    std::function<void()> duringSync;
};

class FixedClock final : public MirvelClock {
public:
    Instant now() const override { return Instant{720000000}; }
};

// Counts the model's notifications by signal.
class ModelSignals {
public:
    explicit ModelSignals(AssistPanelModel& model) {
        count(model, &AssistPanelModel::stateChanged, "state");
        count(model, &AssistPanelModel::currentContextChanged, "currentContext");
        count(model, &AssistPanelModel::hasLiveCapturedContextChanged, "hasLiveCapturedContext");
        count(model, &AssistPanelModel::lastSavedCardIDChanged, "lastSavedCardID");
        count(model, &AssistPanelModel::lastCaptureFailureMessageChanged, "lastCaptureFailureMessage");
        count(model, &AssistPanelModel::lastCaptureErrorChanged, "lastCaptureError");
        count(model, &AssistPanelModel::lastCaptureSourceApplicationChanged, "lastCaptureSourceApplication");
        count(model, &AssistPanelModel::shortcutFlowGenerationChanged, "shortcutFlowGeneration");
        count(model, &AssistPanelModel::canReplaceSelectionChanged, "canReplaceSelection");
    }

    const std::map<std::string, int>& counts() const { return counts_; }
    void reset() { counts_.clear(); }

private:
    void count(AssistPanelModel& model, void (AssistPanelModel::*signal)(), std::string name) {
        QObject::connect(&model, signal, &context_, [this, name] { ++counts_[name]; });
    }

    QObject context_;
    std::map<std::string, int> counts_;
};

// The model over scripted services: captures on the virtual clock, answers from the gated
// language model.
struct PanelModelFixture {
    PanelModelFixture() { ensureCoreApplication(); }

    // Begins a flow and runs its capture and, with a context, its answer, as the shortcut flow
    // does.
    MainTask press(std::optional<RunningApplication> source) {
        return MainTask::start([this, source](CancellationFlag flag) -> QCoro::Task<void> {
            const auto generation = model.beginShortcutFlow();
            const auto context = co_await model.captureSelection(source, generation, flag);
            if (context) co_await model.runAssistance(*context, source, generation, flag);
        });
    }

    // A press whose capture of the context succeeds, once its answer, stream `run`, has begun.
    MainTask pressUntilAnswering(std::size_t run, std::optional<RunningApplication> source, SelectionContext context) {
        capture->captures.push_back(ScriptedCaptureService::succeeding(std::move(context)));
        MainTask task = press(std::move(source));
        scheduler.runUntilIdle();
        EXPECT_TRUE(awaitStream(run));
        return task;
    }

    // Waits until the answer of stream `run` has begun.
    bool awaitStream(std::size_t run) {
        return runEventsUntil([&] { return llm->streamCount() > run; });
    }

    bool answer(std::size_t run, std::string_view text) { return answerStream(*llm, model, run, text); }

    ManualScheduler scheduler;
    RecordingLog log;
    std::shared_ptr<ScriptedCaptureService> capture = std::make_shared<ScriptedCaptureService>(scheduler);
    std::shared_ptr<GatedLLMClient> llm = std::make_shared<GatedLLMClient>();
    std::shared_ptr<ScriptedRepository> repository = std::make_shared<ScriptedRepository>();
    std::shared_ptr<ScriptedSyncCoordinator> sync = std::make_shared<ScriptedSyncCoordinator>();
    AssistPanelModel model{answeringWith(llm), repository, sync, capture, std::make_shared<FixedClock>(), log};
};

}  // namespace mirvel::testing
