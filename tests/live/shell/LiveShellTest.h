#pragma once

#include "LiveShellDesktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace mirvel::live {

// A test of the real `mirvel` program: the session is made once for the test program, each test
// starts with fresh folders, and a failed test shows what each copy it started logged.
class LiveShellTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { desktop_ = std::make_unique<LiveShellDesktop>(); }
    static void TearDownTestSuite() { desktop_.reset(); }

    void SetUp() override;
    void TearDown() override;

    MirvelProcess& startMirvel(const QProcessEnvironment& environment, const QStringList& launcher = {});
    MirvelProcess& startMirvel() { return startMirvel(desktop_->environment()); }

    // A double tap of Alt, the default shortcut.
    static void pressShortcut();

    static inline std::unique_ptr<LiveShellDesktop> desktop_;
    std::vector<std::unique_ptr<MirvelProcess>> started_;
};

}  // namespace mirvel::live
