/*
 * Runs jobs one after another on a single thread and hands their outcomes back on the owner's
 * thread. A job waits in the State's deque; the thread runs it, stores its delivery and posts a
 * notice, upon which deliver() runs what is ready. Queue and thread share ownership of the State,
 * so a job that outlives the queue still finds it. The State's mutex guards what both threads
 * touch; outstanding_ lies outside it and belongs to the owner's thread alone.
 */
#include "settings/SerialWorkQueue.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>

namespace mirvel {

struct SerialWorkQueue::State {
    void run();
    bool idle() const { return jobs.empty() && !busy; }

    std::mutex mutex;
    std::condition_variable workArrived;
    std::condition_variable outcomeReady;
    std::deque<Job> jobs;
    // The newest work of each key whose job has not started; the job takes it on starting.
    std::map<std::string, Job, std::less<>> replaceable;
    std::deque<Delivery> finished;
    // Whom to tell that outcomes are ready; cleared before the queue goes away.
    QObject* receiver = nullptr;
    SerialWorkQueue* owner = nullptr;
    bool busy = false;
    bool stopping = false;
};

void SerialWorkQueue::State::run() {
    std::unique_lock lock(mutex);
    for (;;) {
        workArrived.wait(lock, [&] { return stopping || !jobs.empty(); });
        // Stopping alone does not end the loop: jobs still queued are run first.
        if (jobs.empty()) return;
        Job job = std::move(jobs.front());
        jobs.pop_front();
        busy = true;
        // The job runs without the lock, so submitting does not wait for a slow one.
        lock.unlock();
        Delivery delivery;
        try {
            delivery = job();
        } catch (const std::exception&) {
            // A job that fails in a way it did not expect still ends, with nothing to hand back.
            delivery = [] {};
        }
        lock.lock();
        busy = false;
        finished.push_back(std::move(delivery));
        outcomeReady.notify_all();
        // Tested under the lock the destructor clears it with, so no notice is posted to a
        // receiver that is gone.
        if (receiver) {
            QMetaObject::invokeMethod(receiver, [queue = owner] { queue->deliver(); }, Qt::QueuedConnection);
        }
    }
}

SerialWorkQueue::SerialWorkQueue() : state_(std::make_shared<State>()), receiver_(std::make_unique<QObject>()) {
    state_->receiver = receiver_.get();
    state_->owner = this;
    thread_ = std::thread([state = state_] { state->run(); });
}

SerialWorkQueue::~SerialWorkQueue() {
    bool idle = false;
    {
        const std::lock_guard lock(state_->mutex);
        idle = state_->idle();
        state_->receiver = nullptr;
        state_->owner = nullptr;
        state_->stopping = true;
    }
    state_->workArrived.notify_all();
    if (idle) {
        // With no job queued or running the thread only has to wake and return, so this join is
        // short.
        thread_.join();
    } else {
        thread_.detach();
    }
}

void SerialWorkQueue::enqueue(Job job) {
    ++outstanding_;
    {
        const std::lock_guard lock(state_->mutex);
        state_->jobs.push_back(std::move(job));
    }
    state_->workArrived.notify_one();
}

void SerialWorkQueue::submit(Job job) {
    enqueue(std::move(job));
}

void SerialWorkQueue::submitReplacing(std::string key, Job job) {
    {
        const std::lock_guard lock(state_->mutex);
        // If "a" is submitted twice before its job starts, the second call only swaps the stored
        // work: one job runs, with the second work.
        const auto [waiting, added] = state_->replaceable.insert_or_assign(key, std::move(job));
        if (!added) return;
    }
    enqueue([state = state_.get(), key = std::move(key)]() -> Delivery {
        Job newest;
        {
            const std::lock_guard lock(state->mutex);
            // Taking the entry out makes the next submission of this key queue a job of its own.
            newest = std::move(state->replaceable.extract(key).mapped());
        }
        return newest();
    });
}

void SerialWorkQueue::deliver() {
    std::deque<Delivery> ready;
    {
        const std::lock_guard lock(state_->mutex);
        // Swapped out so that deliveries run without the lock and may submit more work.
        ready.swap(state_->finished);
    }
    for (auto& delivery : ready) {
        --outstanding_;
        delivery();
    }
}

bool SerialWorkQueue::finish(std::chrono::milliseconds limit) {
    // One deadline for all rounds, not a fresh limit for each outcome.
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
