/*
 * Keeps cards and their review states in two maps under the same identifier and answers the
 * repository's queries by copying out of them. The constructor, `save` and `deleteCard` change
 * both maps together, while `saveReviewState` turns away unknown cards; this keeps the two key
 * sets equal. Results are sorted after copying, because the maps are ordered by identifier and not
 * by date.
 */
#include "store/InMemoryScenarioCardRepository.h"

#include <algorithm>

namespace mirvel {
namespace {

template <typename Value>
std::optional<Value> lookUp(const std::map<Uuid, Value>& map, const Uuid& id) {
    const auto found = map.find(id);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

}  // namespace

InMemoryScenarioCardRepository::InMemoryScenarioCardRepository(const std::vector<ScenarioCard>& cards,
                                                               const std::map<Uuid, ReviewState>& reviewStates) {
    for (const auto& card : cards) {
        cards_.insert_or_assign(card.id, card);
        reviewStates_.insert_or_assign(card.id, lookUp(reviewStates, card.id).value_or(makeFreshReviewState()));
    }
}

std::vector<ScenarioCard> InMemoryScenarioCardRepository::fetchCards() {
    std::vector<ScenarioCard> cards;
    cards.reserve(cards_.size());
    for (const auto& [id, card] : cards_) cards.push_back(card);
    // Newest first. The stable sort leaves cards with equal times in identifier order, so repeated
    // calls give the same list.
    std::ranges::stable_sort(cards, std::ranges::greater{}, &ScenarioCard::createdAt);
    return cards;
}

std::vector<ReviewItem> InMemoryScenarioCardRepository::fetchDueReviewItems(Instant asOf) {
    std::vector<ReviewItem> items;
    for (const auto& [id, state] : reviewStates_) {
        // A state due exactly at `asOf` counts as due.
        if (state.dueDate > asOf) continue;
        // `lookUp` returns a copy, so the move empties that copy and not the stored card.
        if (auto card = lookUp(cards_, id)) items.push_back(ReviewItem{std::move(*card), state});
    }
    // The longest overdue item comes first.
    std::ranges::stable_sort(items, std::ranges::less{}, [](const ReviewItem& item) { return item.reviewState.dueDate; });
    return items;
}

std::optional<ReviewState> InMemoryScenarioCardRepository::reviewState(const Uuid& cardID) { return lookUp(reviewStates_, cardID); }

std::optional<ScenarioCard> InMemoryScenarioCardRepository::card(const Uuid& id) { return lookUp(cards_, id); }

void InMemoryScenarioCardRepository::save(const ScenarioCard& card) {
    cards_.insert_or_assign(card.id, card);
    // Saving a card again keeps its review progress; only a new card gets a fresh state.
    if (!reviewStates_.contains(card.id)) reviewStates_.emplace(card.id, makeFreshReviewState());
}

void InMemoryScenarioCardRepository::updateUserNote(const std::optional<Text>& note, const Uuid& cardID) {
    const auto found = cards_.find(cardID);
    // An absent note clears the stored one, and an unknown card is ignored.
    if (found != cards_.end()) found->second.userNote = note;
}

void InMemoryScenarioCardRepository::deleteCard(const Uuid& id) {
    cards_.erase(id);
    reviewStates_.erase(id);
}

void InMemoryScenarioCardRepository::saveReviewState(const Uuid& cardID, const ReviewState& state) {
    // Without this check a state saved after its card was deleted would be left with no card.
    if (cards_.contains(cardID)) reviewStates_.insert_or_assign(cardID, state);
}

}  // namespace mirvel
