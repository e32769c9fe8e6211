#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace mirvel::testing {

// Beats on the main thread while it lives: the longest time between two beats is the longest
// the main thread was kept from its loop.
class MainThreadHeartbeat {
public:
    MainThreadHeartbeat() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { longest_ = std::max(longest_, sinceLast_.restart()); });
        sinceLast_.start();
        timer_.start(5);
    }
    std::chrono::milliseconds longestGap() const {
        return std::chrono::milliseconds(std::max(longest_, sinceLast_.elapsed()));
    }

private:
    QTimer timer_;
    QElapsedTimer sinceLast_;
    qint64 longest_ = 0;
};

}  // namespace mirvel::testing
