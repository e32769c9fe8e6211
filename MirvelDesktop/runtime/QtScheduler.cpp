/*
 * Sleeps are awaited on QCoro's timer, and the time is read from the process's steady clock.
 */
#include "runtime/QtScheduler.h"

#include <QCoro/QCoroTimer>

namespace mirvel {

QCoro::Task<void> QtScheduler::sleep(std::chrono::milliseconds duration) { co_await QCoro::sleepFor(duration); }

std::chrono::steady_clock::time_point QtScheduler::now() const { return std::chrono::steady_clock::now(); }

}  // namespace mirvel
