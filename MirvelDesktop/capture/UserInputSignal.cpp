/*
 * Remembers the monitor's press count at construction and has fired once that count has grown.
 */
#include "capture/UserInputSignal.h"

namespace mirvel {

// monitor_ is declared first, so the count is read through the member after the move.
UserInputSignal::UserInputSignal(std::shared_ptr<UserInputMonitor> monitor)
    : monitor_(std::move(monitor)), userPressesBefore_(monitor_->userPresses()) {
    monitor_->listen();
}

UserInputSignal::~UserInputSignal() {
    if (monitor_) monitor_->stopListening();
}

bool UserInputSignal::hasFired() const { return monitor_ && monitor_->userPresses() > userPressesBefore_; }

}  // namespace mirvel
