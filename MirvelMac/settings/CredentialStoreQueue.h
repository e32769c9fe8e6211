#pragma once

#include "platform/CredentialStore.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace mirvel {

// The credential store's calls on a thread of their own, one at a time in the order they were
// asked for, each outcome handed back on the thread that made this queue. A keyring call can
// wait on the user for as long as a prompt stays open (unlocking, creating the first keyring);
// the main thread never waits with it. Writes of one entry are serialised and a write that
// has not started yet is replaced by a newer one for the same entry, so of a burst of changes
// the newest value is the one that ends up stored.
class CredentialStoreQueue {
public:
    // Nothing for a write that the store accepted, else the failure's description.
    using WriteDone = std::function<void(std::optional<std::string> failure)>;

    explicit CredentialStoreQueue(std::shared_ptr<CredentialStore> store);
    // Gives queued writes a short while to end (a key typed just before quitting), then lets
    // the thread go; outcomes not yet handed back are dropped.
    ~CredentialStoreQueue();
    CredentialStoreQueue(const CredentialStoreQueue&) = delete;
    CredentialStoreQueue& operator=(const CredentialStoreQueue&) = delete;

    // Runs the work with the store on the queue's thread, then hands its result to `done` on
    // this queue's thread.
    template <typename Result>
    void call(std::function<Result(CredentialStore&)> work, std::function<void(Result)> done) {
        enqueue([work = std::move(work), done = std::move(done)](CredentialStore& store) -> Delivery {
            return [result = work(store), done]() mutable { done(std::move(result)); };
        });
    }

    // Stores the secret under the name; nothing removes the entry.
    void write(std::string name, std::optional<std::string> secret, WriteDone done);

    // Waits until every call asked for so far has run and its outcome was handed back, handing
    // them back on the way; false when the limit passed first.
    bool finish(std::chrono::milliseconds limit);

private:
    using Delivery = std::function<void()>;
    using Job = std::function<Delivery(CredentialStore&)>;
    struct State;

    void enqueue(Job job);
    // Hands back the outcomes the thread has finished so far.
    void deliver();

    std::shared_ptr<State> state_;
    // Where the thread posts its "outcomes are ready" notice, on the queue's own thread.
    std::unique_ptr<QObject> receiver_;
    // Calls asked for whose outcome has not been handed back yet.
    int outstanding_ = 0;
    std::thread thread_;
};

}  // namespace mirvel
