/*
 * Counts running producers under one mutex and keeps a stop source for those that entered with
 * one. Each enter must be paired with the matching leave, because the waits end only when the
 * count reaches zero. At exit, a handler requests stop and waits for a limited time.
 */
#include "core/ProducerRegistry.h"

#include <cstdlib>
#include <vector>

namespace mirvel {

ProducerRegistry& ProducerRegistry::shared() {
    // Deliberately never destroyed: detached producer threads may still leave it while the
    // process's static objects are being destroyed.
    static ProducerRegistry* const registry = [] {
        stopProducersAtExit();
        return new ProducerRegistry();
    }();
    return *registry;
}

void ProducerRegistry::stopProducersAtExit() {
    std::atexit([] { shared().stopAll(exitWait); });
}

ProducerRegistry::Ticket ProducerRegistry::enter(std::stop_source stop) {
    std::lock_guard lock(mutex_);
    ++active_;
    const Ticket ticket = nextTicket_++;
    // The ticket is the key under which leave() finds this stop source again.
    stoppable_.emplace(ticket, std::move(stop));
    return ticket;
}

void ProducerRegistry::leave(Ticket ticket) {
    std::lock_guard lock(mutex_);
    stoppable_.erase(ticket);
    if (--active_ == 0) idle_.notify_all();
}

// Counted by the waits but absent from stoppable_, so stopAll() waits for it without asking it to
// stop.
void ProducerRegistry::enter() {
    std::lock_guard lock(mutex_);
    ++active_;
}

void ProducerRegistry::leave() {
    std::lock_guard lock(mutex_);
    if (--active_ == 0) idle_.notify_all();
}

std::size_t ProducerRegistry::activeCount() const {
    std::lock_guard lock(mutex_);
    return active_;
}

bool ProducerRegistry::waitUntilIdle(std::chrono::steady_clock::duration timeout) const {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, timeout, [this] { return active_ == 0; });
}

bool ProducerRegistry::stopAll(std::chrono::steady_clock::duration timeout) {
    std::vector<std::stop_source> running;
    {
        std::lock_guard lock(mutex_);
        // Copies share their stop state with the original, so they still work if a producer leaves
        // meanwhile.
        for (const auto& [ticket, stop] : stoppable_) running.push_back(stop);
    }
    // Outside the lock: a stop request runs the producers' stop callbacks right here.
    for (auto& stop : running) stop.request_stop();
    return waitUntilIdle(timeout);
}

}  // namespace mirvel
