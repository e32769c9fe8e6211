#include "LiveAccessibilityBus.h"

namespace mirvel::live {

namespace {
const char* reason = nullptr;
}  // namespace

void LiveAccessibilityBus::SetUp() {
    bus_ = std::make_unique<PrivateAccessibilityBus>();
    reason = bus_->unavailableReason();
}

// Qt cannot take its application object apart once the program has begun to exit.
void LiveAccessibilityBus::TearDown() { bus_.reset(); }

bool LiveAccessibilityBus::available() { return reason == nullptr; }

const char* LiveAccessibilityBus::unavailableReason() { return reason; }

}  // namespace mirvel::live
