// The whole road, on the real `mirvel` program: started as a user starts it, driven through the
// keyboard as a user drives it, and read from its log.
#include "LiveShellDesktop.h"

#include "../x11/LiveDesktop.h"

#include <gtest/gtest.h>

#include <csignal>

namespace mirvel::live {
namespace {

using testing::FakeInput;
using testing::HelperProcess;
using testing::runEventsFor;
using testing::ScratchFolder;

class WholeRoad : public ::testing::Test {
protected:
    void SetUp() override {
        desktop_ = std::make_unique<LiveShellDesktop>();
        if (desktop_->unavailableReason()) GTEST_SKIP() << *desktop_->unavailableReason();
    }

    // A double tap of Alt, the default shortcut.
    static void pressShortcut() {
        FakeInput input;
        input.tap({"Alt_L"});
        input.tap({"Alt_L"});
    }

    // The lifecycle lines of the launch, from its first line to its last.
    static std::vector<std::string> launchLines(MirvelProcess& mirvel) {
        std::vector<std::string> launch;
        for (const auto& message : mirvel.messages("AppLifecycle")) {
            if (message.rfind("Shortcut handler invoked", 0) == 0) break;
            launch.push_back(message);
            if (message.rfind("Finished application launch in ", 0) == 0) break;
        }
        return launch;
    }

    std::unique_ptr<LiveShellDesktop> desktop_;
};

TEST_F(WholeRoad, ASecondStartLeavesOneCopyThatOwnsTheShortcutAndEndsCleanlyOnSigterm) {
    ScratchFolder scratch;
    const QString userText = scratch.write(QStringLiteral("user.txt"), "What the user had copied");
    HelperProcess manager(QStringLiteral(MIRVEL_CLIPBOARD_TOOL), {QStringLiteral("manager")});
    ASSERT_TRUE(manager.waitForLine("managing"));
    HelperProcess owner(QStringLiteral(MIRVEL_CLIPBOARD_TOOL), {QStringLiteral("own"), QStringLiteral("UTF8_STRING=") + userText});
    ASSERT_TRUE(owner.waitForLine("owned"));

    MirvelProcess first(desktop_->environment());
    ASSERT_TRUE(first.waitForMessage("Finished application launch in ")) << "the first copy did not finish launching";
    const std::string firstPid = std::to_string(first.processId());
    const auto launch = launchLines(first);
    ASSERT_EQ(launch.size(), 5u);
    EXPECT_EQ(launch[0], "Application did finish launching.");
    EXPECT_EQ(launch[1], "Claiming shortcut ownership for process " + firstPid + ".");
    EXPECT_EQ(launch[2], "Claiming shortcut ownership for process " + firstPid + ".");
    EXPECT_EQ(launch[3], "Registering shortcut handler.");
    EXPECT_TRUE(launch[4].ends_with(" ms. Terminated duplicates: false.")) << launch[4];

    MirvelProcess second(desktop_->environment());
    ASSERT_TRUE(second.waitForMessage("Finished application launch in ")) << "the second copy did not finish launching";
    EXPECT_TRUE(launchLines(second).back().ends_with(" ms. Terminated duplicates: true.")) << launchLines(second).back();
    EXPECT_EQ(first.waitForExit(), 0) << "the first copy did not end through its termination path";
    EXPECT_EQ(first.count("Application will terminate."), 1u);
    ASSERT_TRUE(second.waitForMessage("No duplicate Mirvel instances remain after launch cleanup."));
    ASSERT_TRUE(second.waitForMessage("Registering shortcut handler."));

    // An editor off the accessibility bus: Mirvel reads its selection through a copy, and puts
    // back what the user had, which it then holds on the clipboard itself.
    LiveEditor editor(desktop_->environment(), QStringLiteral("Please review the attached report."), false);
    ASSERT_TRUE(editor.isReady());
    pressShortcut();
    ASSERT_TRUE(second.waitForMessage("Shortcut handler invoked.")) << "the remaining copy does not own the shortcut";
    EXPECT_EQ(second.count("Shortcut handler invoked."), 1u);
    ASSERT_TRUE(second.waitForMessage("Selection capture finished in "));

    EXPECT_EQ(second.signalAndWait(SIGTERM), 0);
    EXPECT_EQ(second.count("Application will terminate."), 1u);
    const auto saved = testing::parseClipboardTargets(manager.waitForOutput());
    const auto text = saved.find("UTF8_STRING");
    ASSERT_NE(text, saved.end()) << "nothing was handed to the clipboard manager";
    EXPECT_EQ(text->second, "What the user had copied");
}

TEST_F(WholeRoad, WithoutALiveEnvironmentTheUserIsToldOnceAndThePreviewRuns) {
    ScratchFolder scratch;
    QProcessEnvironment environment = desktop_->environment();
    // A data folder that cannot be made: the card store has no place.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), scratch.write(QStringLiteral("not-a-folder"), "") + "/data");

    MirvelProcess mirvel(environment);
    ASSERT_TRUE(mirvel.waitForMessage("Finished application launch in "));
    const auto errors = mirvel.messages("AppLifecycle");
    const auto failure = std::find_if(errors.begin(), errors.end(), [](const std::string& message) {
        return message.rfind("Could not build the live environment: ", 0) == 0;
    });
    ASSERT_NE(failure, errors.end());
    EXPECT_TRUE(failure->ends_with(" Running the preview environment instead.")) << *failure;

    // No tray under this window manager: a message box says it, once.
    ASSERT_TRUE(waitForAccessibleText(mirvel.processId(), "Mirvel is running in preview mode"));
    runEventsFor(std::chrono::milliseconds(500));
    const auto texts = accessibleTexts(mirvel.processId());
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Mirvel is running in preview mode"), 1);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
        return text.find("settings and saved cards are not kept after Mirvel quits") != std::string::npos;
    }));
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

}  // namespace
}  // namespace mirvel::live
