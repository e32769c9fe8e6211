/*
 * Turns a read of the store into one state to show, and announces each change by signal. The
 * writes in reload go through `assign`, so a reload that ends in an equal state emits no
 * stateChanged. The order in reload matters to directly connected listeners: the card is collapsed
 * before the new state arrives, and the identifier is stored before it.
 */
#include "peek/LearningPeekModel.h"

#include "core/Error.h"

#include <QRandomGenerator>

#include <algorithm>
#include <random>

namespace mirvel {

int LearningPeekModel::systemRandomIndex(int count) {
    // The distribution needs an upper bound no lower than 0, which a count of zero would break.
    if (count < 2) return 0;
    // The distribution rejects the draws that would favour the low indices.
    std::uniform_int_distribution<int> distribution(0, count - 1);
    return distribution(*QRandomGenerator::system());
}

LearningPeekModel::LearningPeekModel(std::shared_ptr<ScenarioCardRepository> repository,
                                     RandomIndexProvider randomIndexProvider, QObject* parent)
    : QObject(parent), repository_(std::move(repository)), randomIndexProvider_(std::move(randomIndexProvider)) {}

template <typename T>
void LearningPeekModel::assign(T& field, T value, void (LearningPeekModel::*changed)()) {
    if (field == value) return;
    field = std::move(value);
    emit(this->*changed)();
}

void LearningPeekModel::reload() {
    assign(isExpanded_, false, &LearningPeekModel::isExpandedChanged);
    std::vector<ScenarioCard> cards;
    try {
        cards = repository_->fetchCards();
    } catch (const std::exception&) {
        assign(state_, ViewState::failed(describeError(std::current_exception())), &LearningPeekModel::stateChanged);
        return;
    }
    if (cards.empty()) {
        assign(state_, ViewState::empty(), &LearningPeekModel::stateChanged);
        return;
    }
    const ScenarioCard chosen = choose(cards);
    assign(lastPresentedCardID_, std::optional(chosen.id), &LearningPeekModel::lastPresentedCardIDChanged);
    assign(state_, ViewState::loaded(chosen), &LearningPeekModel::stateChanged);
}

// The result refers into `cards` and lives no longer than that vector.
const ScenarioCard& LearningPeekModel::choose(const std::vector<ScenarioCard>& cards) const {
    std::vector<const ScenarioCard*> candidates;
    for (const ScenarioCard& card : cards) {
        // With cards A, B and C and B shown last, A and C remain, and index 1 gives C. A lone card
        // is kept even if it was shown last.
        if (cards.size() < 2 || !lastPresentedCardID_ || card.id != *lastPresentedCardID_) candidates.push_back(&card);
    }
    // Every card may have the identifier last shown: then all of them are candidates.
    if (candidates.empty()) {
        for (const ScenarioCard& card : cards) candidates.push_back(&card);
    }
    const int count = static_cast<int>(candidates.size());
    // The provider can be replaced, so its answer is forced into range: 5 among 3 candidates
    // becomes 2. It is not asked when there is no choice.
    const int index = count < 2 ? 0 : std::clamp(randomIndexProvider_(count), 0, count - 1);
    return *candidates[static_cast<std::size_t>(index)];
}

void LearningPeekModel::toggleExpansion() {
    if (state_.kind() != ViewState::Kind::loaded) return;
    isExpanded_ = !isExpanded_;
    emit isExpandedChanged();
}

}  // namespace mirvel
