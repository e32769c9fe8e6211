/*
 * Pairs a kind that callers can branch on with a finished message. The constructor taking them is
 * private, so new errors come from the named factories, which keep kind and text matched.
 */
#pragma once

#include "core/Error.h"

#include <string_view>

namespace mirvel {

// Failures of the managed local models.
class ManagedLocalRuntimeError : public Error {
public:
    enum class Kind { invalidRepositoryID, unsupportedHardware, modelBusy };

    // The identifier is copied into the message, so the view need not outlive the call.
    static ManagedLocalRuntimeError invalidRepositoryID(std::string_view identifier) {
        return {Kind::invalidRepositoryID,
                "Mirvel could not resolve the local model repository ID: " + std::string(identifier)};
    }
    static ManagedLocalRuntimeError unsupportedHardware() {
        return {Kind::unsupportedHardware, "Local inference with the MLX runtime currently requires Apple silicon."};
    }
    static ManagedLocalRuntimeError modelBusy() {
        return {Kind::modelBusy, "The local model is still being prepared. Try updating again when it is ready."};
    }

    Kind kind() const { return kind_; }

private:
    ManagedLocalRuntimeError(Kind kind, std::string message) : Error(std::move(message)), kind_(kind) {}

    Kind kind_;
};

}  // namespace mirvel
