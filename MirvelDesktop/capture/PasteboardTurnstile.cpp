#include "capture/PasteboardTurnstile.h"

namespace mirvel {

struct PasteboardTurnstile::Waiter {
    PasteboardTurnstile& turnstile;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { turnstile.waiting_.push_back(handle); }
    void await_resume() const noexcept {}
};

PasteboardTurnstile::Pass::~Pass() {
    if (turnstile_) turnstile_->leave();
}

QCoro::Task<PasteboardTurnstile::Pass> PasteboardTurnstile::enter() {
    if (busy_) {
        co_await Waiter{*this};
    } else {
        busy_ = true;
    }
    co_return Pass(shared_from_this());
}

void PasteboardTurnstile::leave() {
    if (waiting_.empty()) {
        busy_ = false;
        return;
    }
    // The turnstile stays busy: it passes straight to the next in line.
    const auto next = waiting_.front();
    waiting_.pop_front();
    next.resume();
}

}  // namespace mirvel
