#pragma once

#include "store/ModelContext.h"
#include "store/ScenarioCardRepository.h"

#include <cstdint>

namespace mirvel {

// The repository over the card store. Each operation is one transaction: one that fails
// part-way is rolled back whole, so the store is left exactly as it was and nothing of it is
// written later by another operation. Store failures reach the caller as PlatformErrors.
class PersistentScenarioCardRepository final : public ScenarioCardRepository {
public:
    static constexpr std::int64_t fetchedCardLimit = 200;
    static constexpr std::int64_t examinedReviewLimit = 50;

    explicit PersistentScenarioCardRepository(ModelContext modelContext) : modelContext_(std::move(modelContext)) {}

    std::vector<ScenarioCard> fetchCards() override;
    std::vector<ReviewItem> fetchDueReviewItems(Instant asOf) override;
    std::optional<ReviewState> reviewState(const Uuid& cardID) override;
    std::optional<ScenarioCard> card(const Uuid& id) override;
    void save(const ScenarioCard& card) override;
    void updateUserNote(const std::optional<Text>& note, const Uuid& cardID) override;
    void deleteCard(const Uuid& id) override;
    void saveReviewState(const Uuid& cardID, const ReviewState& state) override;

private:
    ModelContext modelContext_;
};

}  // namespace mirvel
