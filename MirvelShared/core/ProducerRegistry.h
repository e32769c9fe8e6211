#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace mirvel {

// Counts the stream producers still running, so tests and shutdown can wait for them to end.
class ProducerRegistry {
public:
    static ProducerRegistry& shared();

    void enter();
    void leave();
    std::size_t activeCount() const;
    // True when every producer ended within the time-out.
    bool waitUntilIdle(std::chrono::steady_clock::duration timeout) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable idle_;
    std::size_t active_ = 0;
};

}  // namespace mirvel
