/*
 * Runs X11Workspace against a live display, with helper editor processes playing the applications
 * in front. Each test makes its processes, asks the workspace_ of its fixture about them, and
 * compares the answers by process id, name or identifier. A helper must print its "ready" line
 * before its window is asked about, and focus moved through the window manager is polled for with
 * runEventsUntil, since it arrives as later events.
 */
#include "LiveDesktop.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include "platform/linux/x11/X11Workspace.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace mirvel {
namespace {

using testing::HelperProcess;
using testing::runEventsUntil;

const QString editorWindow = QStringLiteral(MIRVEL_EDITOR_WINDOW);

class WorkspaceLive : public ::testing::Test {
protected:
    // Runs before the first fixture object, and so before the first workspace_, is made.
    static void SetUpTestSuite() { testing::ensureApplication(); }

    // With nothing in front the answer is nullopt, which equals no pid, so a polled comparison
    // just goes on waiting.
    std::optional<pid_t> frontmostProcess() const {
        const auto frontmost = workspace_.frontmostApplication();
        if (!frontmost) return std::nullopt;
        return frontmost->processIdentifier;
    }

    X11Workspace workspace_;
};

TEST_F(WorkspaceLive, WithoutAWindowManagerTheFocusedWindowIsFrontmost) {
    HelperProcess editor(editorWindow, {"-name", "alpha-editor"});
    ASSERT_TRUE(editor.waitForLine("ready"));
    const auto pid = static_cast<pid_t>(editor.processId());

    const auto frontmost = workspace_.frontmostApplication();
    ASSERT_TRUE(frontmost);
    EXPECT_EQ(frontmost->processIdentifier, pid);
    EXPECT_TRUE(frontmost->localizedName && !frontmost->localizedName->empty());
    EXPECT_TRUE(workspace_.isActive(*frontmost));
    // The application in front comes with its window; looked up by its process, it has none.
    EXPECT_TRUE(frontmost->windowId);
    // The lookup by pid must agree with the frontmost answer in every compared field but the
    // window, so the copy has its window cleared first.
    auto application = *frontmost;
    application.windowId.reset();
    EXPECT_EQ(workspace_.runningApplication(pid), application);
    EXPECT_EQ(workspace_.ownProcessIdentifier(), getpid());
}

TEST_F(WorkspaceLive, ActivationBringsAnApplicationToTheFrontThroughTheWindowManager) {
    // Declared before the editors, so it is destroyed after them and manages their windows to the
    // end.
    testing::WindowManager windowManager;
    HelperProcess first(editorWindow, {"-name", "first-editor"});
    ASSERT_TRUE(first.waitForLine("ready"));
    HelperProcess second(editorWindow, {"-name", "second-editor"});
    ASSERT_TRUE(second.waitForLine("ready"));
    const auto firstPid = static_cast<pid_t>(first.processId());
    const auto secondPid = static_cast<pid_t>(second.processId());
    // The editor started last has to be in front first; otherwise activating the other would prove
    // nothing.
    EXPECT_TRUE(runEventsUntil([&] { return frontmostProcess() == secondPid; }));

    const auto firstApplication = workspace_.runningApplication(firstPid);
    ASSERT_TRUE(firstApplication);
    EXPECT_FALSE(workspace_.isActive(*firstApplication));
    EXPECT_TRUE(workspace_.activate(*firstApplication));
    // A true result from activate does not mean the focus has already moved, so the change is
    // waited for.
    EXPECT_TRUE(runEventsUntil([&] { return workspace_.isActive(*firstApplication); }));
    EXPECT_EQ(frontmostProcess(), firstPid);
}

TEST_F(WorkspaceLive, ApplicationsAreNamedFromTheirDesktopEntry) {
    testing::ScratchFolder scratch;
    QDir().mkpath(scratch.path("applications"));
    qputenv("XDG_DATA_HOME", scratch.path("").toUtf8());
    HelperProcess editor(editorWindow, {"-name", "gamma-editor"});
    ASSERT_TRUE(editor.waitForLine("ready"));

    const auto unnamed = workspace_.frontmostApplication();
    // The identifier is taken from the running window, and the entry is then written under exactly
    // that file name. The same workspace_ has already looked once without it, so the entry must be
    // picked up later.
    ASSERT_TRUE(unnamed && unnamed->bundleIdentifier);
    const QString desktopFileId = QString::fromStdString(*unnamed->bundleIdentifier);
    scratch.write("applications/" + desktopFileId + ".desktop",
                  "[Desktop Entry]\nType=Application\nName=Gamma Notes\n[Desktop Action New]\nName=New Note\n");

    const auto named = workspace_.frontmostApplication();
    ASSERT_TRUE(named);
    EXPECT_EQ(named->localizedName, "Gamma Notes");
    EXPECT_EQ(named->bundleIdentifier, desktopFileId.toStdString());

    // An entry with a reverse-DNS id names the window by its StartupWMClass.
    QFile::remove(scratch.path("applications/" + desktopFileId + ".desktop"));
    scratch.write("applications/org.example.GammaNotes.desktop",
                  "[Desktop Entry]\nType=Application\nName=Gamma Notes Pro\nStartupWMClass=gamma-editor\n");
    // Only StartupWMClass, equal to the helper's -name, can lead to this entry. The identifier
    // changes with it, from the window's own to the entry's file name.
    const auto reverseDns = workspace_.frontmostApplication();
    ASSERT_TRUE(reverseDns);
    EXPECT_EQ(reverseDns->localizedName, "Gamma Notes Pro");
    EXPECT_EQ(reverseDns->bundleIdentifier, "org.example.GammaNotes");
}

TEST_F(WorkspaceLive, ProcessesWithoutWindowsAndEndedProcesses) {
    // The test process shows no window here: it can be looked up and named, but activating it
    // below must fail.
    const auto own = workspace_.runningApplication(getpid());
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->localizedName && !own->localizedName->empty());

    // The id is taken while the process runs: once it has ended, QProcess answers 0.
    QProcess ended;
    ended.start("true");
    ASSERT_TRUE(ended.waitForStarted());
    const auto endedPid = static_cast<pid_t>(ended.processId());
    ASSERT_GT(endedPid, 0);
    ASSERT_TRUE(ended.waitForFinished());
    EXPECT_EQ(workspace_.runningApplication(endedPid), std::nullopt);
    EXPECT_FALSE(workspace_.activate(*own));
}

}  // namespace
}  // namespace mirvel
