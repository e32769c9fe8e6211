#include "capture/PasteboardTurnstile.h"

namespace mirvel {

struct PasteboardTurnstile::Waiter {
    std::deque<std::coroutine_handle<>>& line;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { line.push_back(handle); }
    void await_resume() const noexcept {}
};

PasteboardTurnstile::Pass::~Pass() {
    if (turnstile_) turnstile_->leave();
}

QCoro::Task<PasteboardTurnstile::Pass> PasteboardTurnstile::enter() { return enterFrom(waiting_); }

QCoro::Task<PasteboardTurnstile::Pass> PasteboardTurnstile::letWaitingThrough(Pass pass) {
    if (waiting_.empty()) co_return pass;
    // Dropping the pass lets the first in line through at once, and they may all be through by
    // the time this goes on.
    { const Pass handedOn = std::move(pass); }
    co_return co_await enterFrom(standingAside_);
}

QCoro::Task<PasteboardTurnstile::Pass> PasteboardTurnstile::enterFrom(std::deque<std::coroutine_handle<>>& line) {
    if (busy_) {
        co_await Waiter{line};
    } else {
        busy_ = true;
    }
    co_return Pass(shared_from_this());
}

void PasteboardTurnstile::leave() {
    auto& line = waiting_.empty() ? standingAside_ : waiting_;
    if (line.empty()) {
        busy_ = false;
        return;
    }
    // The turnstile stays busy: it passes straight to the next in line.
    const auto next = line.front();
    line.pop_front();
    next.resume();
}

}  // namespace mirvel
