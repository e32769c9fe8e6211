/*
 * Provides the scripted services and waiting helpers with which panel tests control time and
 * answers. Captures and replacements sleep on a virtual clock that the test advances, while each
 * answer stream runs in a producer that blocks until the test pushes a step into its channel. What
 * a producer yields reaches the main thread through the event loop, so a test pushes steps and
 * then pumps events until the expected state shows. Streams are addressed by their starting order,
 * from 0.
 */
#pragma once

#include "capture/ContextCaptureService.h"
#include "core/Cancellation.h"
#include "core/Error.h"
#include "model/LLMClient.h"
#include "runtime/ManualScheduler.h"

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace mirvel::testing {

// Runs the main-thread event loop until the condition holds or the limit passes; the
// condition's last value. Answers reach the main thread by queued calls from worker threads.
inline bool runEventsUntil(const std::function<bool()>& condition,
                           std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline and before any event is processed, so one that
    // already holds returns true at once, even with a limit of zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // The 5 ms cap on a round brings control back to the deadline check even when events keep
        // coming.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// All other fields are fixed, so two calls with equal arguments give equal contexts, which tests
// use to recognise a request. The length stays 1 whatever the text.
inline SelectionContext selection(std::string text, SelectionEditability editability = SelectionEditability::editable) {
    return SelectionContext{.selectedText = std::move(text),
                            .sourceAppHint = Text("Notes"),
                            .editability = editability,
                            .selectionLength = 1,
                            .capturedAt = Instant{700000000}};
}

inline RunningApplication application(pid_t pid, std::string name) {
    return RunningApplication{.processIdentifier = pid, .localizedName = std::move(name)};
}

// A capture service whose captures each take a scripted time on the virtual clock and then
// return a scripted context or fail; replacements are recorded.
class ScriptedCaptureService final : public ContextCaptureService {
public:
    // A type of its own, so the capture can tell a general `Error` from a `ContextCaptureError`
    // when it picks what to throw.
    struct OtherError {
        std::string message;
    };
    struct Capture {
        std::variant<SelectionContext, ContextCaptureError::Kind, OtherError> result;
        std::chrono::milliseconds duration{10};
    };

    // Built by these, which the optimiser reads without a false uninitialised warning.
    static Capture succeeding(SelectionContext context, std::chrono::milliseconds duration = std::chrono::milliseconds(10)) {
        return {std::move(context), duration};
    }
    static Capture failing(ContextCaptureError::Kind kind, std::chrono::milliseconds duration = std::chrono::milliseconds(10)) {
        Capture capture{SelectionContext{}, duration};
        capture.result.emplace<ContextCaptureError::Kind>(kind);
        return capture;
    }
    static Capture failingWithOther(std::string message) {
        Capture capture{SelectionContext{}, std::chrono::milliseconds(10)};
        capture.result.emplace<OtherError>(OtherError{std::move(message)});
        return capture;
    }

    explicit ScriptedCaptureService(ManualScheduler& scheduler) : scheduler_(&scheduler) {}

    // Permission problems are scripted through `permissions` below, not through this answer.
    CaptureReadiness captureReadiness() const override { return CaptureReadiness::ready; }
    CapturePermissionRequest requestCapturePermissions() const override {
        ++permissionRequests;
        return permissions;
    }

    QCoro::Task<SelectionContext> captureSelection(std::optional<RunningApplication> application,
                                                   CancellationFlag) const override {
        // Recorded before the wait, so a test can see the request while its capture is still
        // pending.
        capturedApplications.push_back(application);
        // The script is copied and removed before the first suspension, so overlapping captures
        // each get their own. With 50 ms and 10 ms queued, the second call takes the 10 ms one
        // although the first is still asleep. An empty queue acts as nothing selected.
        const Capture capture = captures.empty() ? failing(ContextCaptureError::Kind::missingSelection) : captures.front();
        if (!captures.empty()) captures.pop_front();
        // The cancellation flag is ignored: a superseded capture still takes its full time and
        // delivers its result, which the caller has to discard.
        co_await scheduler_->sleep(capture.duration);
        if (const auto* kind = std::get_if<ContextCaptureError::Kind>(&capture.result)) throw ContextCaptureError(*kind);
        if (const auto* other = std::get_if<OtherError>(&capture.result)) throw Error(other->message);
        co_return std::get<SelectionContext>(capture.result);
    }

    QCoro::Task<void> replaceSelection(std::string text, std::optional<RunningApplication> application,
                                       std::optional<SelectionContext> captured) const override {
        // Recorded before the wait and before a scripted failure, so failed attempts are listed
        // too. `capturedSelections` grows in step, so equal indexes belong to the same call.
        replacements.emplace_back(std::move(text), std::move(application));
        capturedSelections.push_back(std::move(captured));
        co_await scheduler_->sleep(std::chrono::milliseconds(5));
        if (replacementFailure) throw ContextCaptureError(*replacementFailure);
    }

    mutable std::deque<Capture> captures;
    mutable std::vector<std::optional<RunningApplication>> capturedApplications;
    mutable std::vector<std::pair<std::string, std::optional<RunningApplication>>> replacements;
    mutable std::vector<std::optional<SelectionContext>> capturedSelections;
    mutable int permissionRequests = 0;
    CapturePermissionRequest permissions;
    // Stays in force for later replacements until the test resets it, unlike `captures`, which are
    // used up one by one.
    std::optional<ContextCaptureError::Kind> replacementFailure;

private:
    // Not owned; the scheduler must outlive the service and its sleeping captures.
    ManualScheduler* scheduler_;
};

// A language model that answers only what the test sends it, one stream at a time, so that a
// test decides when each chunk of each answer arrives.
class GatedLLMClient final : public LLMClient {
    struct Finish {};
    struct Failure {
        std::string message;
    };
    using Step = std::variant<std::string, Finish, Failure>;

    // Shared by the test, which pushes steps, and one stream's producer, which takes them. The
    // mutex guards both `steps` and `cancelled`. The `_any` variant is needed because its wait
    // accepts a stop token.
    struct Channel {
        std::mutex mutex;
        std::condition_variable_any changed;
        std::deque<Step> steps;
        bool cancelled = false;
    };

public:
    LLMResponse complete(const AssistancePrompt&, std::stop_token) const override {
        throw Error("Only streamed answers are scripted.");
    }

    AsyncStream<std::string> stream(const AssistancePrompt&) const override {
        auto channel = std::make_shared<Channel>();
        {
            std::lock_guard lock(mutex_);
            // Listed before the producer is launched, so once `streamCount()` exceeds `run`, that
            // stream can be sent steps. The producer holds its own reference to the channel and
            // does not depend on the client's list.
            channels_.push_back(channel);
        }
        return AsyncStream<std::string>::launch([channel](StreamProducer<std::string>& producer) {
            for (;;) {
                Step step;
                {
                    std::unique_lock lock(channel->mutex);
                    // The wait gives false just when a stop is requested and no step is queued, so
                    // steps already queued are still taken after a stop. The flag is set under the
                    // lock that `wasCancelled` takes.
                    if (!channel->changed.wait(lock, producer.stopToken(), [&] { return !channel->steps.empty(); })) {
                        channel->cancelled = true;
                        throw CancellationError();
                    }
                    step = std::move(channel->steps.front());
                    channel->steps.pop_front();
                }
                // Yielding happens outside the lock, so the test can push further steps meanwhile.
                // A chunk falls through both checks below and the loop waits again; the other two
                // kinds of step end the stream.
                if (auto* chunk = std::get_if<std::string>(&step)) producer.yield(std::move(*chunk));
                if (std::holds_alternative<Finish>(step)) return;
                if (auto* failure = std::get_if<Failure>(&step)) throw Error(failure->message);
            }
        });
    }

    std::size_t streamCount() const {
        std::lock_guard lock(mutex_);
        return channels_.size();
    }
    void send(std::size_t run, std::string chunk) const { push(run, std::move(chunk)); }
    void finish(std::size_t run) const { push(run, Finish{}); }
    void fail(std::size_t run, std::string message) const { push(run, Failure{std::move(message)}); }
    // Turns true when the producer notices the stop, not when the stop is requested, so a test may
    // have to wait for it.
    bool wasCancelled(std::size_t run) const {
        const auto channel = at(run);
        std::lock_guard lock(channel->mutex);
        return channel->cancelled;
    }

private:
    std::shared_ptr<Channel> at(std::size_t run) const {
        std::lock_guard lock(mutex_);
        // Throws `std::out_of_range` for a stream that has not begun, so wait on `streamCount()`
        // before sending.
        return channels_.at(run);
    }
    void push(std::size_t run, Step step) const {
        const auto channel = at(run);
        {
            std::lock_guard lock(channel->mutex);
            channel->steps.push_back(std::move(step));
        }
        // Notified after the lock is released, so the woken producer can take it straight away.
        channel->changed.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::vector<std::shared_ptr<Channel>> channels_;
};

// A language model whose work is interrupted from within before it answers anything: the
// answer's stream ends without a finished answer.
class InterruptedLLMClient final : public LLMClient {
public:
    LLMResponse complete(const AssistancePrompt&, std::stop_token) const override { throw CancellationError(); }
    AsyncStream<std::string> stream(const AssistancePrompt&) const override { throw CancellationError(); }
};

}  // namespace mirvel::testing
