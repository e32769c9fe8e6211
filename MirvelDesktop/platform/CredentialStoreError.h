#pragma once

#include "core/Error.h"

#include <string>

namespace mirvel {

// The credential store could not do what was asked. The message says what and why; the reason
// alone ("No keyring is available") is short enough to stand beside a key field. Neither ever
// holds a secret.
class CredentialStoreError final : public PlatformError {
public:
    CredentialStoreError(std::string message, std::string reason)
        : PlatformError(std::move(message)), reason_(std::move(reason)) {}

    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

}  // namespace mirvel
