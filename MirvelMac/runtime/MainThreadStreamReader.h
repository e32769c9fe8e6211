#pragma once

#include "core/AsyncStream.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <variant>

namespace mirvel {

// Reads an AsyncStream from a main-thread coroutine without blocking the event loop: a thread
// of its own waits on the stream and hands each item, the end or the error to the main thread
// by a queued call, which resumes the waiting coroutine. Dropping the reader stops that thread,
// which drops the stream and so cancels its producer. Create, await and drop it on the main
// thread, while the application object exists.
template <typename T>
class MainThreadStreamReader {
    struct End {};
    using Delivery = std::variant<T, End, std::exception_ptr>;

    // The queue and the waiting coroutine are touched only on the main thread; the pump thread
    // reads `closed` and posts.
    struct State {
        std::deque<Delivery> deliveries;
        std::coroutine_handle<> waiting;
        std::atomic<bool> closed = false;
    };

public:
    explicit MainThreadStreamReader(AsyncStream<T> stream) : state_(std::make_shared<State>()) {
        QCoreApplication* application = QCoreApplication::instance();
        ProducerRegistry::shared().enter();
        std::thread([stream = std::move(stream), state = state_, stop = stop_.get_token(), application]() mutable {
            const auto post = [&](Delivery delivery) {
                if (state->closed) return;
                QMetaObject::invokeMethod(
                    application, [state, delivery = std::move(delivery)]() mutable { deliver(*state, std::move(delivery)); },
                    Qt::QueuedConnection);
            };
            {
                // Dropped here, before the thread counts as ended: that cancels the producer.
                AsyncStream<T> source = std::move(stream);
                try {
                    while (auto item = source.next(stop)) post(std::move(*item));
                    post(End{});
                } catch (...) {
                    if (!stop.stop_requested()) post(std::current_exception());
                }
            }
            ProducerRegistry::shared().leave();
        }).detach();
    }

    ~MainThreadStreamReader() {
        state_->closed = true;
        stop_.request_stop();
    }

    MainThreadStreamReader(const MainThreadStreamReader&) = delete;
    MainThreadStreamReader& operator=(const MainThreadStreamReader&) = delete;

    struct NextAwaiter {
        State& state;

        bool await_ready() const noexcept { return !state.deliveries.empty(); }
        void await_suspend(std::coroutine_handle<> handle) noexcept { state.waiting = handle; }
        std::optional<T> await_resume() {
            Delivery delivery = std::move(state.deliveries.front());
            if (auto* item = std::get_if<T>(&delivery)) {
                state.deliveries.pop_front();
                return std::move(*item);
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
    static void deliver(State& state, Delivery delivery) {
        if (state.closed) return;
        state.deliveries.push_back(std::move(delivery));
        if (auto waiting = std::exchange(state.waiting, nullptr)) waiting.resume();
    }

    std::shared_ptr<State> state_;
    std::stop_source stop_;
};

}  // namespace mirvel
