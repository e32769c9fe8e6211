#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <utility>

namespace mirvel {

// Runs the work handed to it one piece at a time, each on its caller's thread: what an actor's
// serial executor gives. A caller waits until the work running before it has finished.
class SerialExecutor {
public:
    template <typename Work>
    decltype(auto) run(Work&& work) {
        const Turn turn(*this);
        return std::forward<Work>(work)();
    }

    // Callers waiting for their turn at this moment.
    std::size_t waitingCount() const { return waiting_; }

private:
    class Turn {
    public:
        explicit Turn(SerialExecutor& executor) : executor_(executor) {
            ++executor_.waiting_;
            executor_.turn_.lock();
            --executor_.waiting_;
        }
        ~Turn() { executor_.turn_.unlock(); }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        SerialExecutor& executor_;
    };

    std::mutex turn_;
    std::atomic<std::size_t> waiting_ = 0;
};

}  // namespace mirvel
