#pragma once

#include "store/ScenarioCardRepository.h"

#include <map>

namespace mirvel {

// The repository of the preview environment: two maps, lost at exit; no operation fails.
// Every card has a review state and every review state has a card.
class InMemoryScenarioCardRepository final : public ScenarioCardRepository {
public:
    // States for identifiers of no card are dropped; a card without a state gets a fresh one.
    // Of two cards with the same identifier the later one is kept, as saving both would.
    InMemoryScenarioCardRepository(const std::vector<ScenarioCard>& cards, const std::map<Uuid, ReviewState>& reviewStates);

    std::vector<ScenarioCard> fetchCards() override;
    std::vector<ReviewItem> fetchDueReviewItems(Instant asOf) override;
    std::optional<ReviewState> reviewState(const Uuid& cardID) override;
    std::optional<ScenarioCard> card(const Uuid& id) override;
    void save(const ScenarioCard& card) override;
    void updateUserNote(const std::optional<Text>& note, const Uuid& cardID) override;
    void deleteCard(const Uuid& id) override;
    void saveReviewState(const Uuid& cardID, const ReviewState& state) override;

private:
    std::map<Uuid, ScenarioCard> cards_;
    std::map<Uuid, ReviewState> reviewStates_;
};

}  // namespace mirvel
