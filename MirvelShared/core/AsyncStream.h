#pragma once

#include "core/Cancellation.h"
#include "core/ProducerRegistry.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>

namespace mirvel {

namespace detail {

template <typename T>
struct StreamState {
    std::mutex mutex;
    std::condition_variable_any changed;
    std::deque<T> buffer;
    // Consumers blocked in next(): an item wakes nobody when nobody waits, which spares the
    // producer a system call per item while the consumer is busy.
    int waitingConsumers = 0;
    bool terminated = false;
    std::exception_ptr error;
    std::stop_source stop;

    void terminate(std::exception_ptr failure) {
        {
            std::lock_guard lock(mutex);
            if (terminated) return;
            terminated = true;
            error = std::move(failure);
        }
        changed.notify_all();
    }
};

}  // namespace detail

// The producer's side of an AsyncStream: yields items and watches for the consumer's stop.
template <typename T>
class StreamProducer {
public:
    explicit StreamProducer(std::shared_ptr<detail::StreamState<T>> state) : state_(std::move(state)) {}

    // Never waits for the consumer; an item yielded after the stream terminated is dropped.
    void yield(T item) {
        {
            std::lock_guard lock(state_->mutex);
            if (state_->terminated) return;
            state_->buffer.push_back(std::move(item));
            if (state_->waitingConsumers == 0) return;
        }
        state_->changed.notify_all();
    }

    std::stop_token stopToken() const { return state_->stop.get_token(); }

private:
    std::shared_ptr<detail::StreamState<T>> state_;
};

// An asynchronous sequence with an unbounded buffer. The producer runs on a thread of its own;
// the consumer pulls with next(). Cancelling or dropping the stream requests stop on the
// producer; a producer that ends through cancellation ends the stream normally, any other
// error ends it with that error unchanged. Dropping never blocks.
template <typename T>
class AsyncStream {
public:
    using Body = std::function<void(StreamProducer<T>&)>;

    // A producer thread that cannot be started (the system's limit on threads or memory) ends
    // the stream with that error.
    static AsyncStream launch(Body body) {
        auto state = std::make_shared<detail::StreamState<T>>();
        const auto ticket = ProducerRegistry::shared().enter(state->stop);
        try {
            std::thread([state, ticket, body = std::move(body)]() mutable {
                StreamProducer<T> producer(state);
                std::exception_ptr failure;
                try {
                    body(producer);
                } catch (const CancellationError&) {
                } catch (...) {
                    // Once the consumer has stopped, whatever the interrupted work threw is only
                    // the shape of the cancellation.
                    if (!state->stop.stop_requested()) failure = std::current_exception();
                }
                body = nullptr;
                state->terminate(failure);
                ProducerRegistry::shared().leave(ticket);
            }).detach();
        } catch (const std::system_error&) {
            state->terminate(std::current_exception());
            ProducerRegistry::shared().leave(ticket);
        }
        return AsyncStream(std::move(state));
    }

    AsyncStream(AsyncStream&&) noexcept = default;
    AsyncStream& operator=(AsyncStream&& other) noexcept {
        if (this != &other) {
            cancel();
            state_ = std::move(other.state_);
            taken_ = std::move(other.taken_);
        }
        return *this;
    }
    AsyncStream(const AsyncStream&) = delete;
    AsyncStream& operator=(const AsyncStream&) = delete;
    ~AsyncStream() { cancel(); }

    // Blocks for the next item; nothing at the end; rethrows the error the stream ended with.
    // A stop request on `consumerStop` while waiting throws CancellationError, which lets a
    // producer that reads an inner stream be cancelled while it waits.
    // Items are taken from the producer's buffer all at once, so that a fast producer and its
    // consumer meet at the lock once per batch rather than once per item.
    std::optional<T> next(std::stop_token consumerStop = {}) {
        if (!state_) return std::nullopt;
        if (auto item = takeTaken()) return item;
        std::unique_lock lock(state_->mutex);
        ++state_->waitingConsumers;
        const bool woke = state_->changed.wait(lock, consumerStop,
                                               [this] { return !state_->buffer.empty() || state_->terminated; });
        --state_->waitingConsumers;
        if (!woke) throw CancellationError();
        if (!state_->buffer.empty()) {
            taken_.swap(state_->buffer);
            return takeTaken();
        }
        if (state_->error) {
            auto error = std::exchange(state_->error, nullptr);
            std::rethrow_exception(error);
        }
        return std::nullopt;
    }

    // Stops the producer and ends the stream: no item or error is delivered after this.
    void cancel() {
        if (!state_) return;
        state_->stop.request_stop();
        {
            std::lock_guard lock(state_->mutex);
            state_->terminated = true;
            state_->buffer.clear();
            state_->error = nullptr;
        }
        taken_.clear();
        state_->changed.notify_all();
    }

private:
    explicit AsyncStream(std::shared_ptr<detail::StreamState<T>> state) : state_(std::move(state)) {}

    std::optional<T> takeTaken() {
        if (taken_.empty()) return std::nullopt;
        std::optional<T> item(std::in_place, std::move(taken_.front()));
        taken_.pop_front();
        return item;
    }

    std::shared_ptr<detail::StreamState<T>> state_;
    // Taken from the producer's buffer and not yet returned; touched only by the consumer.
    std::deque<T> taken_;
};

}  // namespace mirvel
