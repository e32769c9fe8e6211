// The tray icon of the real `mirvel` program on a desktop whose tray comes up after Mirvel, as
// when Mirvel starts at login before the panel.
#include "LiveShellTest.h"

#include "../x11/LiveDesktop.h"

#include <gtest/gtest.h>

#include <csignal>

namespace mirvel::live {
namespace {

using testing::HelperProcess;

class Tray : public LiveShellTest {};

TEST_F(Tray, TheIconDocksInATrayThatComesUpAfterMirvel) {
    MirvelProcess& mirvel = startMirvel();
    ASSERT_TRUE(mirvel.waitForMessage("Finished application launch in "));
    HelperProcess tray(QStringLiteral(MIRVEL_FAKE_SYSTEM_TRAY), {});
    ASSERT_TRUE(tray.waitForLine("managing"));
    EXPECT_TRUE(tray.waitForLine("docked")) << "Mirvel's icon never came to the tray";
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

}  // namespace
}  // namespace mirvel::live
