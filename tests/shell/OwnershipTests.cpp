/*
 * Sends ownership claims to a launched delegate over the scripted bus and checks when it gives up
 * the global shortcut. A claim counts when its sender started after this copy (tick 5000), runs
 * the same application and names itself in the user info. The tests read the result from the
 * ownership flag, the counters of the recording service and the lifecycle log.
 */
#include "ShellFixture.h"

namespace mirvel {
namespace {

using namespace std::chrono_literals;

class ShortcutOwnership : public testing::ShellFixture {};

TEST_F(ShortcutOwnership, ALaterCopysClaimDuringTheDelayStopsTheRegistration) {
    // An earlier copy, started at tick 4000, makes the launch hold its registration back. At 100
    // ms it is still pending, so the claim arrives in between.
    bus->addCopy(900, 4000);
    appDelegate().applicationDidFinishLaunching();
    clock().advance(100ms);

    bus->deliverClaim(claimFrom(2000, 6000));
    const auto lines = lifecycleLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Relinquishing shortcut ownership to process 2000.");
    EXPECT_EQ(lines.back(), "Skipping shortcut handler registration because ownership was relinquished.");
    EXPECT_FALSE(appDelegate().ownsShortcutRegistration());
    // The service is told to unregister even though nothing was registered yet.
    EXPECT_EQ(shortcuts->unregistrations, 1);

    // Long enough for the delayed registration to have come due, had it not been dropped.
    clock().advance(2s);
    EXPECT_EQ(shortcuts->registrations, 0);
    EXPECT_EQ(lifecycleLines().size(), lines.size() + 1) << "only the audit's line follows";
}

TEST_F(ShortcutOwnership, ClaimsThatDoNotComeFromALaterCopyChangeNothing) {
    appDelegate().applicationDidFinishLaunching();
    const auto linesBefore = lifecycleLines().size();

    using UserInfo = std::map<std::string, AnnouncementValue>;
    auto withUserInfo = [this](std::optional<UserInfo> userInfo) {
        OwnershipClaim claim = claimFrom(2000, 6000);
        claim.userInfo = std::move(userInfo);
        return claim;
    };
    auto fromSender = [this](pid_t sender, std::uint64_t start) {
        // The sender varies while the announced pid stays 2000, so sender 3000 speaks for a
        // process other than itself.
        OwnershipClaim claim = claimFrom(sender, start);
        claim.userInfo = UserInfo{{"pid", std::int64_t{2000}}};
        return claim;
    };
    const OwnershipClaim ignored[] = {
        claimFrom(1000, ownStart),                            // its own
        withUserInfo(std::nullopt),                           // no user info
        withUserInfo(UserInfo{}),                             // no "pid"
        withUserInfo(UserInfo{{"pid", std::string("2000")}}),  // not a number
        fromSender(3000, 6000),                               // in another process's name
        claimFrom(900, 4000),                                 // an earlier copy, on its way out
    };
    for (const auto& claim : ignored) bus->deliverClaim(claim);
    OwnershipClaim unvouched = claimFrom(2000, 6000);
    // Without a sender there is no start tick to compare and no process to match the announced pid
    // against.
    unvouched.sender.reset();
    bus->deliverClaim(unvouched);
    // A later process speaking for itself that does not run Mirvel.
    OwnershipClaim impostor = claimFrom(2000, 6000);
    // Pid, sender and start tick are those of a valid later copy; this flag alone makes the
    // difference. claimFrom makes a new handle for each claim, so no other claim is affected.
    std::static_pointer_cast<SimulatedProcessHandle>(impostor.sender->handle)->isMirvel = false;
    bus->deliverClaim(impostor);

    EXPECT_TRUE(appDelegate().ownsShortcutRegistration());
    EXPECT_EQ(shortcuts->unregistrations, 0);
    for (std::size_t index = linesBefore; index < lifecycleLines().size(); ++index) {
        // rfind from position 0 is a prefix test: whatever was logged since the launch must begin
        // with "Ignoring". A claim dropped without a line passes too.
        EXPECT_EQ(lifecycleLines()[index].rfind("Ignoring", 0), 0u) << lifecycleLines()[index];
    }
}

TEST_F(ShortcutOwnership, ANumberIsReadAsA32BitProcessIdAndANonOwnerUnregistersAgainSilently) {
    appDelegate().applicationDidFinishLaunching();
    OwnershipClaim asReal = claimFrom(2000, 6000);
    // The fraction is cut off: 2000.7 becomes 2000, which then matches the sender.
    asReal.userInfo = std::map<std::string, AnnouncementValue>{{"pid", 2000.7}};
    bus->deliverClaim(asReal);
    EXPECT_TRUE(logged("Relinquishing shortcut ownership to process 2000."));
    const auto lines = lifecycleLines().size();

    bus->deliverClaim(claimFrom(2001, 6001));
    EXPECT_EQ(lifecycleLines().size(), lines);
    // One for each claim. The second one finds ownership already gone, so it adds to the counter
    // but not to the log.
    EXPECT_EQ(shortcuts->unregistrations, 2);
    // It never takes the shortcut back by itself.
    clock().advance(1s);
    // The single registration is the one made at launch.
    EXPECT_EQ(shortcuts->registrations, 1);
}

}  // namespace
}  // namespace mirvel
