#pragma once

#include <exception>
#include <string>

namespace mirvel {

// Base of every error the system reports. The message is the user-facing text, shown unchanged
// by the interface.
class Error : public std::exception {
public:
    explicit Error(std::string message) : message_(std::move(message)) {}

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

// A failure of the platform itself (network, time-out, store, file system), passed on with the
// platform's own description rather than wrapped in a component's error.
class PlatformError : public Error {
public:
    using Error::Error;
};

// The user-facing text of any captured error.
std::string describeError(const std::exception_ptr& error);

}  // namespace mirvel
