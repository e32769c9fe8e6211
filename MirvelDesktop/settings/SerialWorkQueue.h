#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace mirvel {

// Work run on a thread of its own, one job at a time in the order it was asked for, each
// outcome handed back on the thread that made the queue. A job may wait for a long time (a
// keyring asking the user to unlock it, a preferences file on a network home folder): the
// owner's thread never waits with it, unless it asks to in finish().
class SerialWorkQueue {
public:
    // What a job hands back, run on the owner's thread.
    using Delivery = std::function<void()>;
    using Job = std::function<Delivery()>;

    SerialWorkQueue();
    // Lets the thread go without waiting for it: a job still running ends by itself, and
    // outcomes not yet handed back are dropped.
    ~SerialWorkQueue();
    SerialWorkQueue(const SerialWorkQueue&) = delete;
    SerialWorkQueue& operator=(const SerialWorkQueue&) = delete;

    void submit(Job job);

    // As submit(), except that while a job of the same key waits to start, that job runs this
    // one's work instead, in its own place in the order: of a burst, the newest is what runs.
    void submitReplacing(std::string key, Job job);

    // Runs the work, then hands its result to `done`.
    template <typename Result>
    void call(std::function<Result()> work, std::function<void(Result)> done) {
        submit([work = std::move(work), done = std::move(done)]() -> Delivery {
            return [result = work(), done]() mutable { done(std::move(result)); };
        });
    }

    // Waits until every job asked for so far has run and its outcome was handed back, handing
    // them back on the way; false when the limit passed first.
    bool finish(std::chrono::milliseconds limit);

private:
    struct State;

    void enqueue(Job job);
    // Hands back the outcomes the thread has finished so far.
    void deliver();

    std::shared_ptr<State> state_;
    // Where the thread posts its "outcomes are ready" notice, on the owner's thread.
    std::unique_ptr<QObject> receiver_;
    // Jobs asked for whose outcome has not been handed back yet.
    int outstanding_ = 0;
    std::thread thread_;
};

}  // namespace mirvel
