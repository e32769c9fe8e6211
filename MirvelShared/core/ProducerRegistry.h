#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <stop_token>

namespace mirvel {

// Keeps track of the stream producers still running, so that tests can wait for them and the
// process's exit can stop them and wait for them before the libraries they use are torn down.
class ProducerRegistry {
public:
    using Ticket = std::uint64_t;

    // How long the process's exit waits for the producers it asked to stop.
    static constexpr std::chrono::seconds exitWait{1};

    // Never destroyed, so a producer that outlives the wait at exit can still leave it.
    static ProducerRegistry& shared();

    // Exit handlers run in the reverse order of their registration: call this after setting up a
    // library whose own exit handler would tear down state that a producer may still be using,
    // so that exit stops the producers and waits for them first. The shared registry does it
    // when it is created.
    static void stopProducersAtExit();

    // A producer that stopAll() can stop through `stop`; the ticket is handed back to leave().
    Ticket enter(std::stop_source stop);
    void leave(Ticket ticket);
    // A thread that ends by itself once what it waits on has stopped.
    void enter();
    void leave();
    std::size_t activeCount() const;
    // True when every producer ended within the time-out.
    bool waitUntilIdle(std::chrono::steady_clock::duration timeout) const;
    // Asks every running producer to stop, then waits as waitUntilIdle() does.
    bool stopAll(std::chrono::steady_clock::duration timeout);

private:
    ProducerRegistry() = default;

    mutable std::mutex mutex_;
    mutable std::condition_variable idle_;
    std::map<Ticket, std::stop_source> stoppable_;
    Ticket nextTicket_ = 0;
    std::size_t active_ = 0;
};

}  // namespace mirvel
