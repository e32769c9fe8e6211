#include "core/ProducerRegistry.h"

namespace mirvel {

ProducerRegistry& ProducerRegistry::shared() {
    static ProducerRegistry registry;
    return registry;
}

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

}  // namespace mirvel
