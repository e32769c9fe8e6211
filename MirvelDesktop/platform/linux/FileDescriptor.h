/*
 * Closes a descriptor when its owner goes and lets ownership move but not be copied, so two owners
 * never close the same one.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace mirvel {

// An open file descriptor, closed with its owner; -1 holds nothing.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        // The descriptor held before passes to the other object and is closed when that one is
        // destroyed, not here.
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }
    ~FileDescriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }

    int get() const { return descriptor_; }
    explicit operator bool() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

}  // namespace mirvel
