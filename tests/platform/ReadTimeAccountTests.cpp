#include "platform/ReadTimeAccount.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using namespace std::chrono_literals;

// A replacement's budget starts, a capture's starts and ends while the replacement waits: the
// replacement's reads that follow stay bounded by what its own budget has left.
TEST(ReadTimeAccount, EveryBudgetHoldsUntilItsOwnEndWhateverOverlapsIt) {
    ReadTimeAccount account;
    EXPECT_EQ(account.left(), std::nullopt);

    const auto replacement = account.start(450ms);
    account.spend(100ms);
    const auto capture = account.start(450ms);
    EXPECT_EQ(account.left(), ReadTimeAccount::Duration(350ms)) << "the tightest budget decides";
    account.spend(200ms);
    account.end(capture);
    EXPECT_EQ(account.left(), ReadTimeAccount::Duration(150ms));

    account.spend(200ms);
    EXPECT_TRUE(account.isUsedUp());
    account.end(replacement);
    EXPECT_EQ(account.left(), std::nullopt);
    EXPECT_FALSE(account.isUsedUp());

    // An older budget that ends first leaves the newer one in force.
    const auto older = account.start(300ms);
    account.start(450ms);
    account.end(older);
    EXPECT_EQ(account.left(), ReadTimeAccount::Duration(450ms));
}

// A capture that used up its budget waits for its copy with the budget set aside: a capture
// meanwhile reads within its own, and the waiting one comes back to what it had left.
TEST(ReadTimeAccount, ABudgetSetAsideBoundsNoReadAndKeepsWhatItHadLeft) {
    ReadTimeAccount account;
    const auto waiting = account.start(450ms);
    account.spend(450ms);
    account.setAside(waiting, true);
    EXPECT_EQ(account.left(), std::nullopt);

    const auto meanwhile = account.start(450ms);
    account.spend(100ms);
    EXPECT_EQ(account.left(), ReadTimeAccount::Duration(350ms));
    account.end(meanwhile);

    account.setAside(waiting, false);
    EXPECT_TRUE(account.isUsedUp());
    account.end(waiting);
    account.setAside(waiting, true);
    EXPECT_EQ(account.left(), std::nullopt) << "an ended budget stays ended";
}

}  // namespace
}  // namespace mirvel
