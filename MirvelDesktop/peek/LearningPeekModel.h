#pragma once

// moc cannot read the C++20 library headers that the records bring in.
#ifndef Q_MOC_RUN
#include "core/Uuid.h"
#include "peek/LearningPeekViewState.h"
#include "store/ScenarioCardRepository.h"
#endif

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace mirvel {

// The observable model behind the learning peek: at every showing it reads the saved cards and
// picks one at random, never the card it showed the time before when another one exists; a
// failed read and an empty store are states of their own. Main thread only. Each field has its
// own signal, emitted only when a write really changes the value.
class LearningPeekModel final : public QObject {
    Q_OBJECT

public:
    using ViewState = LearningPeekViewState;
    // Chooses an index from 0 to count - 1 among `count` candidates (always at least two).
    using RandomIndexProvider = std::function<int(int count)>;

    // Uniform over 0 to count - 1, from the system's random source and without modulo bias; 0
    // for fewer than two.
    static int systemRandomIndex(int count);

    LearningPeekModel(std::shared_ptr<ScenarioCardRepository> repository,
                      RandomIndexProvider randomIndexProvider = &LearningPeekModel::systemRandomIndex,
                      QObject* parent = nullptr);

    const ViewState& state() const { return state_; }
    bool isExpanded() const { return isExpanded_; }
    // The card last put on show; kept for the life of the model, across failed and empty reads.
    const std::optional<Uuid>& lastPresentedCardID() const { return lastPresentedCardID_; }

    // Collapses the card, reads the cards and picks the one to show. Never throws: a failed
    // read becomes the `failed` state.
    void reload();
    // Expands or collapses the card shown; nothing while there is none.
    void toggleExpansion();

signals:
    void stateChanged();
    void isExpandedChanged();
    void lastPresentedCardIDChanged();

private:
    template <typename T>
    void assign(T& field, T value, void (LearningPeekModel::*changed)());
    const ScenarioCard& choose(const std::vector<ScenarioCard>& cards) const;

    std::shared_ptr<ScenarioCardRepository> repository_;
    RandomIndexProvider randomIndexProvider_;
    ViewState state_ = ViewState::empty();
    bool isExpanded_ = false;
    std::optional<Uuid> lastPresentedCardID_;
};

}  // namespace mirvel
