#include "settings/CredentialStoreQueue.h"

#include "core/Error.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace mirvel {
namespace {

using namespace std::chrono_literals;

// How long a queue being destroyed lets its thread finish the writes asked for.
constexpr auto finishingTime = 2s;

}  // namespace

struct CredentialStoreQueue::State {
    struct PendingWrite {
        std::optional<std::string> secret;
        WriteDone done;
    };

    explicit State(std::shared_ptr<CredentialStore> credentials) : store(std::move(credentials)) {}

    void run();
    bool idle() const { return jobs.empty() && !busy; }

    const std::shared_ptr<CredentialStore> store;
    std::mutex mutex;
    std::condition_variable workArrived;
    std::condition_variable outcomeReady;
    std::deque<Job> jobs;
    // The newest value of each entry whose write has not started; its job takes it on starting.
    std::map<std::string, PendingWrite, std::less<>> pendingWrites;
    std::deque<Delivery> finished;
    // Whom to tell that outcomes are ready; cleared before the queue goes away.
    QObject* receiver = nullptr;
    CredentialStoreQueue* owner = nullptr;
    bool busy = false;
    bool stopping = false;
};

void CredentialStoreQueue::State::run() {
    std::unique_lock lock(mutex);
    for (;;) {
        workArrived.wait(lock, [&] { return stopping || !jobs.empty(); });
        if (jobs.empty()) return;
        Job job = std::move(jobs.front());
        jobs.pop_front();
        busy = true;
        lock.unlock();
        Delivery delivery;
        try {
            delivery = job(*store);
        } catch (const std::exception&) {
            // A call that fails in a way its job did not expect still ends, with nothing to hand back.
            delivery = [] {};
        }
        lock.lock();
        busy = false;
        finished.push_back(std::move(delivery));
        outcomeReady.notify_all();
        if (receiver) {
            QMetaObject::invokeMethod(receiver, [queue = owner] { queue->deliver(); }, Qt::QueuedConnection);
        }
    }
}

CredentialStoreQueue::CredentialStoreQueue(std::shared_ptr<CredentialStore> store)
    : state_(std::make_shared<State>(std::move(store))), receiver_(std::make_unique<QObject>()) {
    state_->receiver = receiver_.get();
    state_->owner = this;
    thread_ = std::thread([state = state_] { state->run(); });
}

CredentialStoreQueue::~CredentialStoreQueue() {
    bool idle = false;
    {
        std::unique_lock lock(state_->mutex);
        idle = state_->outcomeReady.wait_for(lock, finishingTime, [&] { return state_->idle(); });
        state_->receiver = nullptr;
        state_->owner = nullptr;
        state_->stopping = true;
    }
    state_->workArrived.notify_all();
    // A call still waiting on the user keeps the thread; it ends by itself once answered.
    if (idle) {
        thread_.join();
    } else {
        thread_.detach();
    }
}

void CredentialStoreQueue::enqueue(Job job) {
    ++outstanding_;
    {
        const std::lock_guard lock(state_->mutex);
        state_->jobs.push_back(std::move(job));
    }
    state_->workArrived.notify_one();
}

void CredentialStoreQueue::write(std::string name, std::optional<std::string> secret, WriteDone done) {
    {
        const std::lock_guard lock(state_->mutex);
        const auto [pending, added] =
            state_->pendingWrites.insert_or_assign(name, State::PendingWrite{std::move(secret), std::move(done)});
        // A write of the entry that has not started takes the newer value instead.
        if (!added) return;
    }
    enqueue([state = state_.get(), name](CredentialStore& store) -> Delivery {
        State::PendingWrite write;
        {
            const std::lock_guard lock(state->mutex);
            write = std::move(state->pendingWrites.extract(name).mapped());
        }
        std::optional<std::string> failure;
        try {
            if (write.secret) {
                store.write(name, *write.secret);
            } else {
                store.remove(name);
            }
        } catch (const PlatformError& error) {
            failure = error.message();
        }
        return [done = std::move(write.done), failure = std::move(failure)] { done(failure); };
    });
}

void CredentialStoreQueue::deliver() {
    std::deque<Delivery> ready;
    {
        const std::lock_guard lock(state_->mutex);
        ready.swap(state_->finished);
    }
    for (auto& delivery : ready) {
        --outstanding_;
        delivery();
    }
}

bool CredentialStoreQueue::finish(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (outstanding_ > 0) {
        {
            std::unique_lock lock(state_->mutex);
            if (!state_->outcomeReady.wait_until(lock, deadline, [&] { return !state_->finished.empty(); })) return false;
        }
        deliver();
    }
    return true;
}

}  // namespace mirvel
