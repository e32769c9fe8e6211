#pragma once

// moc cannot read the C++20 library headers that the model records bring in.
#ifndef Q_MOC_RUN
#include "local/ManagedLocalDefaults.h"
#include "local/ManagedLocalStatus.h"
#include "settingswindow/LocalModelRuntimes.h"
#endif

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>
#include <string>

namespace mirvel {

// The local-model state of one settings view: which managed model it shows, that model's last
// known status, the outcome of the last file update and whether an operation it started is
// running. It drives the model's shared runtime, whose work runs off the main thread; what
// comes back is accepted only for the model shown at that moment, and only while this
// controller still exists. It raises nothing: every outcome lands in the status or the update
// message. Main thread only.
// Downloading, loading or deleting: the model's files are being worked on.
bool isBusy(const ManagedLocalStatus& status);

class LocalModelController final : public QObject {
    Q_OBJECT

public:
    // Over the shared runtimes and the model hub's standard cache.
    explicit LocalModelController(QObject* parent = nullptr);
    explicit LocalModelController(LocalModelRuntimes runtimes, QObject* parent = nullptr);

    ManagedLocalModel managedModel() const { return managedModel_; }
    const ManagedLocalStatus& status() const { return status_; }
    const std::optional<std::string>& updateMessage() const { return updateMessage_; }
    bool operationInProgress() const { return operationInProgress_; }


    // Shows the model (a switch clears the update message and shows "checking" at once) and
    // looks its files up.
    QCoro::Task<void> select(ManagedLocalModel model);
    QCoro::Task<void> refresh();
    // Downloads and loads the model: "Download" and "Retry Setup".
    QCoro::Task<void> prepare();
    QCoro::Task<void> updateFiles();
    QCoro::Task<void> deleteLocalFiles();

signals:
    // Any of the four fields changed.
    void changed();

private:
    ManagedLocalStatus makeStatus(ManagedLocalStatus::State state) const;
    // Stores a status of the model shown; one of another model is dropped.
    void apply(const ManagedLocalStatus& status);
    // For the runtime's intermediate statuses, from any thread.
    ManagedLocalRuntime::StatusHandler makeStatusHandler();
    std::shared_ptr<ManagedLocalRuntime> runtime() const;
    void setUpdateMessage(std::optional<std::string> message);
    void setOperationInProgress(bool inProgress);
    // Starts an operation unless one runs or the model is busy.
    bool beginOperation();

    LocalModelRuntimes runtimes_;
    ManagedLocalModel managedModel_ = ManagedLocalDefaults::model;
    ManagedLocalStatus status_;
    std::optional<std::string> updateMessage_;
    bool operationInProgress_ = false;
};

}  // namespace mirvel
