#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <deque>
#include <memory>

namespace mirvel {

// Lets one main-thread user of the pasteboard at a time through from its snapshot to its
// restore; the others wait in arrival order. Without it, a second shortcut press during a
// copy or paste would snapshot the first one's temporary contents and "restore" those for good.
class PasteboardTurnstile : public std::enable_shared_from_this<PasteboardTurnstile> {
public:
    // Held while the pasteboard is in use; the next waiter goes through when it is dropped.
    class Pass {
    public:
        explicit Pass(std::shared_ptr<PasteboardTurnstile> turnstile) : turnstile_(std::move(turnstile)) {}
        Pass(Pass&&) noexcept = default;
        Pass& operator=(Pass&&) noexcept = default;
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        ~Pass();

    private:
        std::shared_ptr<PasteboardTurnstile> turnstile_;
    };

    static std::shared_ptr<PasteboardTurnstile> make() { return std::shared_ptr<PasteboardTurnstile>(new PasteboardTurnstile); }

    QCoro::Task<Pass> enter();
    // Whether a copy or paste waits to go through: whoever holds a pass only to watch lets it go.
    bool isAwaited() const { return !waiting_.empty(); }
    // For whoever holds a pass only to watch: lets every copy and paste waiting go through, and
    // gives a pass back once none waits. Those standing aside like this come back in the order
    // they stood aside, and none of them counts as awaiting the turnstile.
    QCoro::Task<Pass> letWaitingThrough(Pass pass);

private:
    struct Waiter;

    PasteboardTurnstile() = default;
    // Goes through at once when nobody holds a pass, else waits in the line.
    QCoro::Task<Pass> enterFrom(std::deque<std::coroutine_handle<>>& line);
    void leave();

    bool busy_ = false;
    std::deque<std::coroutine_handle<>> waiting_;
    std::deque<std::coroutine_handle<>> standingAside_;
};

}  // namespace mirvel
