/*
 * Checks that a posted card id reaches observers only when the event loop runs, in posting order.
 */
#include "environment/CardChangeNotifier.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

namespace mirvel {
namespace {

TEST(CardChangeNotifier, DeliversEachPostLaterOnTheMainThreadInOrder) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    std::vector<Uuid> seen;
    // Declared after seen, so it is destroyed first and its connection to the shared notifier ends
    // before the captured vector goes away.
    QObject observer;
    QObject::connect(&CardChangeNotifier::shared(), &CardChangeNotifier::cardsDidChange, &observer,
                     [&](const Uuid& id) { seen.push_back(id); });

    const Uuid first = Uuid::random();
    const Uuid second = Uuid::random();
    CardChangeNotifier::shared().post(first);
    CardChangeNotifier::shared().post(second);
    EXPECT_TRUE(seen.empty());

    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<Uuid>{first, second}));
}

}  // namespace
}  // namespace mirvel
