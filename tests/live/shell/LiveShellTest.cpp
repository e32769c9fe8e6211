/*
 * Fixture code that skips a test when the session is unavailable and owns the processes it starts
 * until after teardown, where a failed test prints their logs.
 */
#include "LiveShellTest.h"

#include "../x11/LiveDesktop.h"

#include <iostream>

namespace mirvel::live {

void LiveShellTest::SetUp() {
    if (desktop_->unavailableReason()) GTEST_SKIP() << *desktop_->unavailableReason();
    desktop_->useFreshFolders();
}

void LiveShellTest::TearDown() {
    if (!HasFailure()) return;
    for (const auto& mirvel : started_) {
        std::cerr << "Mirvel process " << mirvel->processId() << " logged:\n";
        for (const auto& line : mirvel->lines()) std::cerr << "  " << line.category << ": " << line.message << "\n";
    }
}

MirvelProcess& LiveShellTest::startMirvel(const QProcessEnvironment& environment, const QStringList& launcher) {
    // The vector holds pointers, so the returned reference stays valid when later starts make it
    // grow.
    return *started_.emplace_back(std::make_unique<MirvelProcess>(environment, launcher));
}

void LiveShellTest::pressShortcut() {
    testing::FakeInput input;
    input.tap({"Alt_L"});
    input.tap({"Alt_L"});
}

}  // namespace mirvel::live
