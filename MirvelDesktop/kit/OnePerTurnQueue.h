#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

namespace mirvel {

// Work that can wait for the main thread to come back to its event loop, done one piece per
// turn, so that many pieces queued at once never make one long turn. A piece belongs to an
// object: queued again it keeps its place, and it is dropped when its object goes.
class OnePerTurnQueue final : public QObject {
public:
    static OnePerTurnQueue& shared();

    void enqueue(QObject& owner, std::function<void()> work);
    bool isEmpty() const { return pieces_.empty(); }

private:
    struct Piece {
        QPointer<QObject> owner;
        std::function<void()> work;
    };

    OnePerTurnQueue();
    void runNext();

    std::deque<Piece> pieces_;
    QTimer turn_;
};

}  // namespace mirvel
