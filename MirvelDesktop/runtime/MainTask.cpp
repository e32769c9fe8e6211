#include "runtime/MainTask.h"

namespace mirvel {
namespace {

// Owns the body for the coroutine's whole life: a lambda's captures must outlive its frame.
QCoro::Task<void> run(MainTask::Body body, CancellationFlag flag, std::shared_ptr<bool> finished) {
    co_await body(flag);
    *finished = true;
}

}  // namespace

MainTask MainTask::start(Body body) {
    CancellationFlag flag;
    auto finished = std::make_shared<bool>(false);
    run(std::move(body), flag, finished);
    return MainTask(flag, finished);
}

}  // namespace mirvel
