#pragma once

#include "platform/RunningProcess.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mirvel {

// A value of an announcement's user info, as the bus carries it.
using AnnouncementValue = std::variant<bool, std::int64_t, double, std::string>;

// The claim of the global shortcut that one copy of Mirvel announces to the others.
struct OwnershipClaim {
    // As posted: the key "pid" with the claimant's process id. Nothing when the claim came
    // without any.
    std::optional<std::map<std::string, AnnouncementValue>> userInfo;
    // The process that sent the claim, as the bus itself vouches for it (not as the claim
    // says); nothing when the bus could not tell.
    std::optional<RunningProcess> sender;
};

// How the running copies of Mirvel find and tell each other, on the user's session. Main
// thread only.
class InstanceBus {
public:
    using ClaimHandler = std::function<void(const OwnershipClaim&)>;

    virtual ~InstanceBus() = default;

    virtual pid_t ownProcessIdentifier() const = 0;
    virtual ProcessStart ownProcessStart() const = 0;

    // Makes this process findable as a copy of the application; false when there is no bus.
    virtual bool announceInstance(std::string_view bundleIdentifier) = 0;
    // This process is no longer found as a copy (it has begun to exit).
    virtual void withdrawInstance(std::string_view bundleIdentifier) = 0;
    // The processes of the user that announced themselves as copies of the application, this
    // one included, each held from the moment it was found; a process that ended meanwhile is
    // left out.
    virtual std::vector<RunningProcess> runningCopies(std::string_view bundleIdentifier) const = 0;

    // Posts the claim with the user info {"pid": processIdentifier}, delivered at once to every
    // copy that observes claims for this bundle identifier, the poster included.
    virtual void postOwnershipClaim(std::string_view bundleIdentifier, pid_t processIdentifier) = 0;
    // Calls the handler with every claim posted for this bundle identifier; replaces an
    // earlier handler.
    virtual void observeOwnershipClaims(std::string_view bundleIdentifier, ClaimHandler handler) = 0;
    virtual void stopObservingOwnershipClaims() = 0;
};

}  // namespace mirvel
