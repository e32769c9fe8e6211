#pragma once

#include <memory>
#include <utility>

namespace mirvel {

// An immutable value that its copies share: copying one costs the same whatever the value holds,
// which a value handed out with every event of a long stream needs. Compares by value.
template <typename T>
class SharedValue {
public:
    SharedValue() : value_(std::make_shared<const T>()) {}
    // Implicit, so that a record holding one is built from the plain value like any other field.
    SharedValue(T value) : value_(std::make_shared<const T>(std::move(value))) {}

    const T& operator*() const { return *value_; }
    const T* operator->() const { return value_.get(); }

    friend bool operator==(const SharedValue& lhs, const SharedValue& rhs) {
        return lhs.value_ == rhs.value_ || *lhs.value_ == *rhs.value_;
    }

private:
    std::shared_ptr<const T> value_;
};

}  // namespace mirvel
