// Every test of this program runs on the test display under its window manager, which binds
// keys of its own as desktops do.
#include "live/x11/LiveDesktop.h"

#include <gtest/gtest.h>

#include <memory>

namespace mirvel {
namespace {

class WindowManagerEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        testing::ensureApplication();
        windowManager_ = std::make_unique<testing::WindowManager>();
    }
    void TearDown() override { windowManager_.reset(); }

private:
    std::unique_ptr<testing::WindowManager> windowManager_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new WindowManagerEnvironment);

}  // namespace
}  // namespace mirvel
