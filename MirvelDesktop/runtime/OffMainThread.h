#pragma once

#include "core/ProducerRegistry.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>

namespace mirvel {

// `co_await offMainThread(work)` from a main-thread coroutine: the work (disk, network, a
// serial executor's turn) runs on a thread of its own, and the coroutine resumes on the main
// thread by a queued call with the work's result, or with its exception rethrown. The event
// loop keeps running meanwhile. The work must not touch main-thread objects; a coroutine that
// resumes should check that the objects it returns to still exist.
//
// Await it from a named variable (`auto lookup = offMainThread(...); co_await lookup;`): GCC 12
// destroys a temporary awaitable that holds captures twice when it is created inside the
// co_await expression.
template <typename T>
class OffMainThread {
    static_assert(!std::is_void_v<T>, "return a value, even a flag, from the work");

    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiting;
    };

public:
    explicit OffMainThread(std::function<T()> work) : work_(std::move(work)), state_(std::make_shared<State>()) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> waiting) {
        state_->waiting = waiting;
        QCoreApplication* application = QCoreApplication::instance();
        ProducerRegistry::shared().enter();
        std::thread([work = std::move(work_), state = state_, application] {
            try {
                state->value.emplace(work());
            } catch (...) {
                state->error = std::current_exception();
            }
            QMetaObject::invokeMethod(application, [state] { state->waiting.resume(); }, Qt::QueuedConnection);
            ProducerRegistry::shared().leave();
        }).detach();
    }

    T await_resume() {
        if (state_->error) std::rethrow_exception(state_->error);
        return std::move(*state_->value);
    }

private:
    std::function<T()> work_;
    std::shared_ptr<State> state_;
};

template <typename Work>
OffMainThread<std::invoke_result_t<Work>> offMainThread(Work work) {
    return OffMainThread<std::invoke_result_t<Work>>(std::move(work));
}

}  // namespace mirvel
