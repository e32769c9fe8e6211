#pragma once

#include "core/AsyncStream.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <variant>

namespace mirvel {

// Reads an AsyncStream from a main-thread coroutine without blocking the event loop: a thread
// of its own waits on the stream and hands what it reads to the main thread, which resumes the
// waiting coroutine. Dropping the reader stops that thread, which drops the stream and so
// cancels its producer. Create, await and drop it on the main thread, while the application
// object exists.
//
// What arrives while the main thread is busy is handed over together at its next turn, by one
// queued call, however fast the stream produces. A stream whose items each hold everything the
// earlier ones held can say so with `supersedes`: an item then takes the place of the item
// waiting before it when `supersedes(waiting, item)`, so each turn delivers only the newest of
// them. The end, an error and every item that supersedes nothing keep their place and order.
template <typename T>
class MainThreadStreamReader {
    struct End {};
    using Delivery = std::variant<T, End, std::exception_ptr>;

public:
    using Supersedes = std::function<bool(const T& waiting, const T& item)>;

private:
    // `arriving` and `handOverPosted` are shared with the pump thread under the mutex; `handedOver`
    // and the waiting coroutine are touched only on the main thread.
    struct State {
        Supersedes supersedes;
        std::mutex mutex;
        std::deque<Delivery> arriving;
        bool handOverPosted = false;
        bool closed = false;
        std::deque<Delivery> handedOver;
        std::coroutine_handle<> waiting;
    };

public:
    explicit MainThreadStreamReader(AsyncStream<T> stream, Supersedes supersedes = {})
        : state_(std::make_shared<State>()) {
        state_->supersedes = std::move(supersedes);
        QCoreApplication* application = QCoreApplication::instance();
        ProducerRegistry::shared().enter();
        std::thread([stream = std::move(stream), state = state_, stop = stop_.get_token(), application]() mutable {
            {
                // Dropped here, before the thread counts as ended: that cancels the producer.
                AsyncStream<T> source = std::move(stream);
                try {
                    while (auto item = source.next(stop)) arrive(state, application, std::move(*item));
                    arrive(state, application, End{});
                } catch (...) {
                    if (!stop.stop_requested()) arrive(state, application, std::current_exception());
                }
            }
            ProducerRegistry::shared().leave();
        }).detach();
    }

    ~MainThreadStreamReader() {
        {
            std::lock_guard lock(state_->mutex);
            state_->closed = true;
        }
        stop_.request_stop();
    }

    MainThreadStreamReader(const MainThreadStreamReader&) = delete;
    MainThreadStreamReader& operator=(const MainThreadStreamReader&) = delete;

    struct NextAwaiter {
        State& state;

        bool await_ready() const noexcept { return !state.handedOver.empty(); }
        void await_suspend(std::coroutine_handle<> handle) noexcept { state.waiting = handle; }
        std::optional<T> await_resume() {
            Delivery& delivery = state.handedOver.front();
            if (auto* item = std::get_if<T>(&delivery)) {
                T value = std::move(*item);
                state.handedOver.pop_front();
                return value;
            }
            // The end and the error stay queued, so every later call sees them again.
            if (auto* error = std::get_if<std::exception_ptr>(&delivery)) std::rethrow_exception(*error);
            return std::nullopt;
        }
    };

    // `co_await reader.next()`: the next item, nothing at the end, or the stream's error
    // rethrown.
    NextAwaiter next() { return NextAwaiter{*state_}; }

private:
    // On the pump thread: queues the delivery and, unless one is on its way, posts the call that
    // hands the queue over.
    static void arrive(const std::shared_ptr<State>& state, QCoreApplication* application, Delivery delivery) {
        {
            std::lock_guard lock(state->mutex);
            if (state->closed) return;
            auto* item = std::get_if<T>(&delivery);
            auto* waitingItem = state->arriving.empty() ? nullptr : std::get_if<T>(&state->arriving.back());
            if (item && waitingItem && state->supersedes && state->supersedes(*waitingItem, *item)) {
                *waitingItem = std::move(*item);
            } else {
                state->arriving.push_back(std::move(delivery));
            }
            if (std::exchange(state->handOverPosted, true)) return;
        }
        QMetaObject::invokeMethod(application, [state] { handOver(*state); }, Qt::QueuedConnection);
    }

    static void handOver(State& state) {
        {
            std::lock_guard lock(state.mutex);
            state.handOverPosted = false;
            if (state.closed) return;
            for (auto& delivery : state.arriving) state.handedOver.push_back(std::move(delivery));
            state.arriving.clear();
        }
        if (auto waiting = std::exchange(state.waiting, nullptr)) waiting.resume();
    }

    std::shared_ptr<State> state_;
    std::stop_source stop_;
};

}  // namespace mirvel
