#pragma once

#include "runtime/CancellationFlag.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace mirvel {

// A main-thread task that starts at once and runs to its end on its own. The handle only
// cancels it (sets its flag) and tells whether it has finished; dropping the handle does not
// stop the task.
class MainTask {
public:
    using Body = std::function<QCoro::Task<void>(CancellationFlag)>;

    static MainTask start(Body body);

    void cancel() const { flag_.cancel(); }
    bool isCancelled() const { return flag_.isCancelled(); }
    bool isFinished() const { return *finished_; }

private:
    MainTask(CancellationFlag flag, std::shared_ptr<bool> finished) : flag_(std::move(flag)), finished_(std::move(finished)) {}

    CancellationFlag flag_;
    std::shared_ptr<bool> finished_;
};

}  // namespace mirvel
