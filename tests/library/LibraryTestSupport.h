#pragma once

#include "core/Error.h"
#include "store/InMemoryScenarioCardRepository.h"
#include "store/SyncCoordinator.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <cctype>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace mirvel::testing {

// The Qt application of a test program without widgets: the app-wide announcements and the
// main-thread tasks need its event loop.
inline void ensureCoreApplication() {
    static int argc = 0;
    static QCoreApplication application(argc, nullptr);
}

// A card saved `minutesAgo` minutes before a fixed moment, so lists built from several of them
// come back newest first in a known order.
inline ScenarioCard libraryCard(std::string headline, int minutesAgo = 0, SourceType sourceType = SourceType::reading) {
    ScenarioCard card;
    card.id = Uuid::random();
    card.headlinePhrase = std::move(headline);
    card.explanation = "What it means.";
    card.usageNote = "When to use it.";
    card.toneRegisterNote = "Neutral.";
    card.sourceType = sourceType;
    card.sourceText = "The sentence it came from.";
    card.createdAt = Instant::fromUnixSeconds(1'772'000'000.0 - minutesAgo * 60.0);
    return card;
}

// The card store of the tests: in memory, told which operations fail, and writing every call and
// every sync step into one journal so their order can be checked.
class ScriptedCardStore final : public ScenarioCardRepository, public SyncCoordinator {
public:
    enum class Operation { fetch, updateNote, remove };

    explicit ScriptedCardStore(const std::vector<ScenarioCard>& cards = {}) : cards_(cards, {}) {}

    // Until `succeed`, every call of the operation throws the store's failure text.
    void fail(Operation operation, std::string message = "The card store is locked.") {
        failures_.insert(operation);
        failureMessage_ = std::move(message);
    }
    void succeed(Operation operation) { failures_.erase(operation); }

    std::vector<std::string>& journal() { return journal_; }
    // Runs inside every sync step, while the operation that called it is under way.
    std::function<void()> duringSync;
    InMemoryScenarioCardRepository& cards() { return cards_; }

    std::vector<ScenarioCard> fetchCards() override {
        record(Operation::fetch, "fetch");
        return cards_.fetchCards();
    }
    std::vector<ReviewItem> fetchDueReviewItems(Instant asOf) override { return cards_.fetchDueReviewItems(asOf); }
    std::optional<ReviewState> reviewState(const Uuid& cardID) override { return cards_.reviewState(cardID); }
    std::optional<ScenarioCard> card(const Uuid& id) override { return cards_.card(id); }
    void save(const ScenarioCard& card) override { cards_.save(card); }
    void updateUserNote(const std::optional<Text>& note, const Uuid& cardID) override {
        record(Operation::updateNote, "updateNote");
        cards_.updateUserNote(note, cardID);
    }
    void deleteCard(const Uuid& id) override {
        record(Operation::remove, "delete");
        cards_.deleteCard(id);
    }
    void saveReviewState(const Uuid& cardID, const ReviewState& state) override { cards_.saveReviewState(cardID, state); }

    SyncStatus currentStatus() const override { return SyncStatus::ready(); }
    void sync() override {
        journal_.push_back("sync");
        if (duringSync) duringSync();
    }

private:
    void record(Operation operation, std::string name) {
        if (failures_.contains(operation)) {
            journal_.push_back(name + " failed");
            throw PlatformError(failureMessage_);
        }
        journal_.push_back(std::move(name));
    }

    InMemoryScenarioCardRepository cards_;
    std::set<Operation> failures_;
    std::string failureMessage_;
    std::vector<std::string> journal_;
};

// A table case's `name` as a test name: letters and digits kept, everything else "_".
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// The result of a main-thread operation, once it has finished.
template <typename T>
T finished(QCoro::Task<T>&& task) {
    return QCoro::waitFor(std::move(task));
}

}  // namespace mirvel::testing
