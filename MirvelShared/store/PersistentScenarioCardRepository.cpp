/*
 * Carries cards and review schedules between the model types and the records that `ModelContext`
 * reads and writes. A card and its schedule are separate records joined by the card's id, so the
 * operations that touch both do so inside one transaction. The writing operations read first, then
 * choose between insert, update and leaving early, and their changes count only once `commit` is
 * reached.
 */
#include "store/PersistentScenarioCardRepository.h"

namespace mirvel {
namespace {

using Mode = SqliteTransaction::Mode;

}  // namespace

// A single query needs no explicit transaction. Cards older than the newest `fetchedCardLimit`,
// 200, are left out of the result.
std::vector<ScenarioCard> PersistentScenarioCardRepository::fetchCards() {
    auto records = modelContext_.fetchCardRecordsNewestFirst(fetchedCardLimit);
    std::vector<ScenarioCard> cards;
    cards.reserve(records.size());
    // Moving the record selects the overload that gives up its texts instead of copying them;
    // `records` is not read again.
    for (auto& record : records) cards.push_back(std::move(record).scenarioCard());
    return cards;
}

std::vector<ReviewItem> PersistentScenarioCardRepository::fetchDueReviewItems(Instant asOf) {
    // One snapshot, so a card deleted by another copy meanwhile cannot split an item.
    auto transaction = modelContext_.transaction(Mode::deferred);
    std::vector<ReviewItem> items;
    // The limit counts review records before those without a card are skipped: with 50 due
    // records, 2 of them lacking a card, the caller gets 48 items even if more are due.
    for (const auto& record : modelContext_.fetchReviewRecordsDue(asOf, examinedReviewLimit)) {
        auto cardRecord = modelContext_.cardRecord(record.cardID);
        if (!cardRecord) continue;
        items.push_back(ReviewItem{std::move(*cardRecord).scenarioCard(), record.reviewState()});
    }
    transaction.commit();
    return items;
}

std::optional<ReviewState> PersistentScenarioCardRepository::reviewState(const Uuid& cardID) {
    const auto record = modelContext_.reviewRecord(cardID);
    if (!record) return std::nullopt;
    return record->reviewState();
}

std::optional<ScenarioCard> PersistentScenarioCardRepository::card(const Uuid& id) {
    auto record = modelContext_.cardRecord(id);
    if (!record) return std::nullopt;
    return std::move(*record).scenarioCard();
}

// The existence checks and the writes that depend on them share one immediate transaction, so that
// another writer cannot add or remove the records in between.
void PersistentScenarioCardRepository::save(const ScenarioCard& card) {
    auto transaction = modelContext_.transaction(Mode::immediate);
    if (auto record = modelContext_.cardRecord(card.id)) {
        // This replaces the stored note and creation time too, so the caller must pass a complete
        // card.
        record->update(card);
        modelContext_.update(*record);
    } else {
        modelContext_.insert(ScenarioCardRecord(card));
    }
    // Checked separately from the card, so a stored card whose schedule is missing gets a fresh
    // one as well.
    if (!modelContext_.reviewRecord(card.id)) modelContext_.insert(ReviewRecord(card.id, makeFreshReviewState()));
    transaction.commit();
}

void PersistentScenarioCardRepository::updateUserNote(const std::optional<Text>& note, const Uuid& cardID) {
    auto transaction = modelContext_.transaction(Mode::immediate);
    auto record = modelContext_.cardRecord(cardID);
    // Leaves without a commit; nothing has been written at this point.
    if (!record) return;
    record->userNote = note;
    modelContext_.update(*record);
    transaction.commit();
}

// The two records are looked up independently, so a schedule left behind without its card can
// still be removed by id.
void PersistentScenarioCardRepository::deleteCard(const Uuid& id) {
    auto transaction = modelContext_.transaction(Mode::immediate);
    const bool hasCard = modelContext_.cardRecord(id).has_value();
    const bool hasReview = modelContext_.reviewRecord(id).has_value();
    if (!hasCard && !hasReview) return;
    if (hasCard) modelContext_.deleteCardRecord(id);
    if (hasReview) modelContext_.deleteReviewRecord(id);
    transaction.commit();
}

void PersistentScenarioCardRepository::saveReviewState(const Uuid& cardID, const ReviewState& state) {
    auto transaction = modelContext_.transaction(Mode::immediate);
    // Without this check the insert below could create a schedule that belongs to no card.
    if (!modelContext_.cardRecord(cardID)) return;
    if (auto record = modelContext_.reviewRecord(cardID)) {
        record->update(state);
        modelContext_.update(*record);
    } else {
        modelContext_.insert(ReviewRecord(cardID, state));
    }
    transaction.commit();
}

}  // namespace mirvel
