// Running copies on the real `mirvel` program: which processes a starting copy ends, and whose
// claims on the shortcut it gives way to.
#include "LiveShellTest.h"

#include "../x11/LiveDesktop.h"

#include <gtest/gtest.h>

#include <csignal>

namespace mirvel::live {
namespace {

using testing::HelperProcess;
using testing::runEventsFor;

class RunningCopies : public LiveShellTest {};

TEST_F(RunningCopies, AProcessThatOnlyAnnouncesItselfAsMirvelIsNeitherEndedNorObeyed) {
    HelperProcess earlier(QStringLiteral(MIRVEL_INSTANCE_IMPOSTOR), {});
    ASSERT_TRUE(earlier.waitForLine("announced"));

    MirvelProcess& mirvel = startMirvel();
    ASSERT_TRUE(mirvel.waitForMessage("Finished application launch in "));
    EXPECT_EQ(mirvel.count("Detected duplicate Mirvel instances"), 0u);

    // A later one claims the shortcut in its own name.
    HelperProcess later(QStringLiteral(MIRVEL_INSTANCE_IMPOSTOR), {QStringLiteral("--claim")});
    ASSERT_TRUE(later.waitForLine("claimed"));
    const std::string laterPid = std::to_string(later.processId());
    ASSERT_TRUE(mirvel.waitForMessage("Ignoring a shortcut ownership claim of process " + laterPid + ", which does not run Mirvel."));
    EXPECT_EQ(mirvel.count("Relinquishing shortcut ownership"), 0u);

    LiveEditor editor(desktop_->environment(), QStringLiteral("Please review the attached report."), true);
    ASSERT_TRUE(editor.isReady());
    pressShortcut();
    EXPECT_TRUE(mirvel.waitForMessage("Shortcut handler invoked.")) << "Mirvel gave the shortcut up";
    // Signal 0 only asks whether the helper this test started is still there.
    EXPECT_EQ(::kill(static_cast<pid_t>(earlier.processId()), 0), 0) << "the earlier process was ended";
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

}  // namespace
}  // namespace mirvel::live
