#pragma once

#include "PrivateAccessibilityBus.h"

#include <gtest/gtest.h>

#include <memory>

namespace mirvel::live {

// The private accessibility bus of a live test program, for as long as the program runs. Tests
// ask `available()` and skip when the program was started outside a private session.
class LiveAccessibilityBus final : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    static bool available();
    static const char* unavailableReason();

private:
    std::unique_ptr<PrivateAccessibilityBus> bus_;
};

}  // namespace mirvel::live
