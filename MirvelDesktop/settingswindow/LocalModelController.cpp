/*
 * Keeps the state of the selected managed local model and runs the slow work on its files (lookup,
 * preparation, update, deletion) off the main thread. Each coroutine waits for a worker's result
 * and hands it to apply(), which drops a status that belongs to another model's repository.
 * beginOperation() admits one operation at a time, and the coroutine it admits must clear the flag
 * at its end. Since the controller can go during a wait, its members are used afterwards only
 * through a tested QPointer.
 */
#include "settingswindow/LocalModelController.h"

#include "core/Error.h"
#include "runtime/OffMainThread.h"

#include <QCoreApplication>
#include <QPointer>

namespace mirvel {
namespace {

std::string repositoryOf(ManagedLocalModel model) {
    return configuration(model).repositoryID;
}

// The model's files as the cache holds them, measured off the main thread.
OffMainThread<ManagedLocalStatus> lookUp(std::shared_ptr<ManagedLocalRuntime> runtime) {
    return offMainThread([runtime = std::move(runtime)] { return runtime->refreshStatus(); });
}

}  // namespace

LocalModelController::LocalModelController(QObject* parent) : LocalModelController(LocalModelRuntimes::shared(), parent) {}

// makeStatus() reads managedModel_ and runtimes_, so both must be declared before status_.
LocalModelController::LocalModelController(LocalModelRuntimes runtimes, QObject* parent)
    : QObject(parent), runtimes_(std::move(runtimes)), status_(makeStatus(ManagedLocalStatus::Checking{})) {}

// Checking is left out, so an operation may start while a lookup is still running.
bool isBusy(const ManagedLocalStatus& status) {
    return std::holds_alternative<ManagedLocalStatus::Downloading>(status.state) ||
           std::holds_alternative<ManagedLocalStatus::Loading>(status.state) ||
           std::holds_alternative<ManagedLocalStatus::Deleting>(status.state);
}

// Runs a lookup even when the model is unchanged, and does not wait for an operation under way. If
// the lookup for model A ends after a switch to B, its repository id no longer matches and apply()
// drops it.
QCoro::Task<void> LocalModelController::select(ManagedLocalModel model) {
    if (model != managedModel_) {
        managedModel_ = model;
        setUpdateMessage(std::nullopt);
        apply(makeStatus(ManagedLocalStatus::Checking{}));
        emit changed();
    }
    const QPointer<LocalModelController> self(this);
    auto lookup = lookUp(runtime());
    const ManagedLocalStatus found = co_await lookup;
    if (self) self->apply(found);
}

QCoro::Task<void> LocalModelController::refresh() {
    if (operationInProgress_ || isBusy(status_)) co_return;
    apply(makeStatus(ManagedLocalStatus::Checking{}));
    const QPointer<LocalModelController> self(this);
    auto lookup = lookUp(runtime());
    const ManagedLocalStatus found = co_await lookup;
    if (self) self->apply(found);
}

QCoro::Task<void> LocalModelController::prepare() {
    if (!beginOperation()) co_return;
    const QPointer<LocalModelController> self(this);
    const ManagedLocalModel model = managedModel_;
    auto preparation = offMainThread([runtime = runtime(), handler = makeStatusHandler()] { return runtime->prepare(handler); });
    try {
        const ManagedLocalStatus prepared = co_await preparation;
        if (self) self->apply(prepared);
    } catch (...) {
        // makeStatus() stamps the model selected now, so after a switch from A to B the failure of
        // A would appear as B's. The success path leaves this test to apply(), which goes by the
        // repository id in the result.
        if (self && self->managedModel_ == model) {
            self->apply(self->makeStatus(ManagedLocalStatus::Failed{describeError(std::current_exception())}));
        }
    }
    if (self) self->setOperationInProgress(false);
}

QCoro::Task<void> LocalModelController::updateFiles() {
    if (!beginOperation()) co_return;
    setUpdateMessage("Checking Hugging Face and downloading changed files\u2026");
    const QPointer<LocalModelController> self(this);
    const ManagedLocalModel model = managedModel_;
    // Kept for the lookup after a failure: by then runtime() could return that of another model.
    const auto modelRuntime = runtime();
    // A catch block cannot contain co_await, so the failure is carried out of it before the cache
    // is looked up.
    std::optional<std::string> failure;
    auto update = offMainThread([modelRuntime, handler = makeStatusHandler()] { return modelRuntime->update(handler); });
    try {
        const ManagedLocalStatus updated = co_await update;
        // The update message carries no repository id for apply() to check, so the selection is
        // tested here.
        if (self && self->managedModel_ == model) {
            self->apply(updated);
            self->setUpdateMessage("Local files are up to date with the model repository.");
        }
    } catch (...) {
        failure = describeError(std::current_exception());
    }
    if (failure && self && self->managedModel_ == model) {
        // The files may be as they were, or half replaced: show what the cache now holds.
        auto lookup = lookUp(modelRuntime);
        const ManagedLocalStatus found = co_await lookup;
        if (self && self->managedModel_ == model) {
            self->apply(found);
            self->setUpdateMessage("Update failed: " + *failure);
        }
    }
    if (self) self->setOperationInProgress(false);
}

QCoro::Task<void> LocalModelController::deleteLocalFiles() {
    if (!beginOperation()) co_return;
    const QPointer<LocalModelController> self(this);
    const ManagedLocalModel model = managedModel_;
    // Must follow beginOperation(), which refuses to start while the status is Deleting.
    apply(makeStatus(ManagedLocalStatus::Deleting{}));
    auto removal = offMainThread([runtime = runtime()] { return runtime->deleteLocalFiles(); });
    try {
        const ManagedLocalStatus deleted = co_await removal;
        if (self) self->apply(deleted);
    } catch (...) {
        if (self && self->managedModel_ == model) {
            self->apply(self->makeStatus(ManagedLocalStatus::Failed{describeError(std::current_exception())}));
        }
    }
    if (self) self->setOperationInProgress(false);
}

ManagedLocalStatus LocalModelController::makeStatus(ManagedLocalStatus::State state) const {
    return {std::move(state), repositoryOf(managedModel_), runtimes_.cacheDirectory};
}

// Filters by repository, then by equality, so a repeated report with the same content causes no
// signal.
void LocalModelController::apply(const ManagedLocalStatus& status) {
    if (status.repositoryID != repositoryOf(managedModel_) || status == status_) return;
    status_ = status;
    emit changed();
}

ManagedLocalRuntime::StatusHandler LocalModelController::makeStatusHandler() {
    // Called on the runtime's thread: each status travels to the main thread on its own and is
    // applied there if this controller is still around.
    return [self = QPointer<LocalModelController>(this)](const ManagedLocalStatus& status) {
        // Posted to the application object because the controller may have gone by then; self is
        // tested only once the call runs on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self, status] { if (self) self->apply(status); }, Qt::QueuedConnection);
    };
}

std::shared_ptr<ManagedLocalRuntime> LocalModelController::runtime() const {
    return runtimes_.runtime(managedModel_);
}

void LocalModelController::setUpdateMessage(std::optional<std::string> message) {
    if (message == updateMessage_) return;
    updateMessage_ = std::move(message);
    emit changed();
}

void LocalModelController::setOperationInProgress(bool inProgress) {
    if (inProgress == operationInProgress_) return;
    operationInProgress_ = inProgress;
    emit changed();
}

// No co_await lies between the test and the set, so a second press cannot slip in. After true, the
// caller owes a setOperationInProgress(false), whether the work succeeds or fails.
bool LocalModelController::beginOperation() {
    if (operationInProgress_ || isBusy(status_)) return false;
    setOperationInProgress(true);
    return true;
}

}  // namespace mirvel
