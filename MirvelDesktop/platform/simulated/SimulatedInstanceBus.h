#pragma once

#include "platform/InstanceBus.h"

#include <csignal>
#include <functional>
#include <utility>
#include <vector>

namespace mirvel {

// A process that records the signals it receives. It ends on SIGKILL unless a debugger holds it
// or it was told to survive it, and on SIGTERM unless it was told to ignore it.
class SimulatedProcessHandle final : public ProcessHandle {
public:
    bool isRunning() const override { return running; }
    bool sendSignal(int signal) override {
        if (!running) return false;
        receivedSignals.push_back(signal);
        if (onSignal) onSignal(signal);
        const bool held = debugger && debugger->handle->isRunning();
        if ((signal == SIGKILL && endsOnKill && !held) || (signal == SIGTERM && !ignoresTermination)) running = false;
        return true;
    }
    bool runsThisProgram() const override { return running && isMirvel; }
    std::optional<RunningProcess> debuggerParent() const override {
        if (!running || !debugger || !debugger->handle->isRunning()) return std::nullopt;
        return debugger;
    }

    bool running = true;
    bool ignoresTermination = false;
    // False for a process stuck where not even SIGKILL ends it.
    bool endsOnKill = true;
    // False for a process that is not a copy of Mirvel, whatever it announces.
    bool isMirvel = true;
    // A parent tracing it, which keeps it from ending while it runs.
    std::optional<RunningProcess> debugger;
    // Told of each signal before it takes effect.
    std::function<void(int)> onSignal;
    std::vector<int> receivedSignals;
};

// The copies of Mirvel on a scripted bus. Tests add copies, deliver claims and read what was
// announced and posted.
class SimulatedInstanceBus final : public InstanceBus {
public:
    explicit SimulatedInstanceBus(pid_t ownProcessIdentifier = 1000, std::uint64_t ownStartTicks = 5000)
        : own_{ownProcessIdentifier, {ownStartTicks, ownProcessIdentifier}, std::make_shared<SimulatedProcessHandle>()} {}

    // A copy listed on the bus; the handle tells what it receives.
    std::shared_ptr<SimulatedProcessHandle> addCopy(pid_t processIdentifier, std::uint64_t startTicks) {
        auto handle = std::make_shared<SimulatedProcessHandle>();
        copies_.push_back({processIdentifier, {startTicks, processIdentifier}, handle});
        return handle;
    }
    // The copy leaves the bus (its process may go on running).
    void removeCopy(pid_t processIdentifier) {
        std::erase_if(copies_, [&](const RunningProcess& copy) { return copy.processIdentifier == processIdentifier; });
    }
    RunningProcess process(pid_t processIdentifier) const {
        for (const auto& copy : copies_) {
            if (copy.processIdentifier == processIdentifier) return copy;
        }
        return own_;
    }

    // Delivers a claim as the bus would, from the given sender.
    void deliverClaim(OwnershipClaim claim) const {
        if (handler_) handler_(claim);
    }
    bool isObservingClaims() const { return static_cast<bool>(handler_); }
    const std::vector<std::pair<std::string, pid_t>>& postedClaims() const { return postedClaims_; }
    const std::vector<std::string>& announcedBundleIdentifiers() const { return announced_; }

    pid_t ownProcessIdentifier() const override { return own_.processIdentifier; }
    ProcessStart ownProcessStart() const override { return own_.start; }
    bool announceInstance(std::string_view bundleIdentifier) override {
        announced_.emplace_back(bundleIdentifier);
        return true;
    }
    void withdrawInstance(std::string_view bundleIdentifier) override { std::erase(announced_, bundleIdentifier); }
    std::vector<RunningProcess> runningCopies(std::string_view) const override {
        std::vector<RunningProcess> running;
        if (!announced_.empty()) running.push_back(own_);
        for (const auto& copy : copies_) {
            if (copy.handle->isRunning()) running.push_back(copy);
        }
        return running;
    }
    void postOwnershipClaim(std::string_view bundleIdentifier, pid_t processIdentifier) override {
        postedClaims_.emplace_back(bundleIdentifier, processIdentifier);
    }
    void observeOwnershipClaims(std::string_view, ClaimHandler handler) override { handler_ = std::move(handler); }
    void stopObservingOwnershipClaims() override { handler_ = nullptr; }

private:
    RunningProcess own_;
    std::vector<RunningProcess> copies_;
    std::vector<std::string> announced_;
    std::vector<std::pair<std::string, pid_t>> postedClaims_;
    ClaimHandler handler_;
};

}  // namespace mirvel
