/*
 * Runs queued pieces in order, one each time a zero-interval, single-shot timer fires, and
 * restarts the timer while pieces remain.
 */
#include "kit/OnePerTurnQueue.h"

#include <algorithm>

namespace mirvel {

OnePerTurnQueue& OnePerTurnQueue::shared() {
    static OnePerTurnQueue queue;
    return queue;
}

OnePerTurnQueue::OnePerTurnQueue() {
    turn_.setSingleShot(true);
    turn_.setInterval(0);
    connect(&turn_, &QTimer::timeout, this, &OnePerTurnQueue::runNext);
}

void OnePerTurnQueue::enqueue(QObject& owner, std::function<void()> work) {
    // A piece whose owner is gone holds a null pointer, so a new object at the same address does
    // not match it.
    const auto queued = std::find_if(pieces_.begin(), pieces_.end(), [&](const Piece& piece) { return piece.owner == &owner; });
    if (queued != pieces_.end()) {
        queued->work = std::move(work);
    } else {
        pieces_.push_back({&owner, std::move(work)});
    }
    if (!turn_.isActive()) turn_.start();
}

void OnePerTurnQueue::runNext() {
    while (!pieces_.empty() && !pieces_.front().owner) pieces_.pop_front();
    if (pieces_.empty()) return;
    Piece piece = std::move(pieces_.front());
    pieces_.pop_front();
    // Started before the piece runs, which may itself enqueue more.
    if (!pieces_.empty()) turn_.start();
    piece.work();
}

}  // namespace mirvel
