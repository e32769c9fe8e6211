/*
 * Runs the app delegate's launch and termination against simulated processes, a simulated message
 * bus and a clock that moves only when a test advances it. Other copies are added before the
 * launch call, which sorts them into earlier ones to be ended, newer ones to give way to, and
 * impostors to ignore. The outcome is read from the lifecycle log, the signals each copy received,
 * the claims posted on the bus and the count of shortcut registrations.
 */
#include "ShellFixture.h"

#include <QWidget>

#include <csignal>

namespace mirvel {
namespace {

using namespace std::chrono_literals;

class Launch : public testing::ShellFixture {};

TEST_F(Launch, AloneItRegistersTheShortcutAtOnceAnnouncingItsClaimTwice) {
    appDelegate().setOpenLibraryWindowAction([this] { windows.calls.push_back("library window"); });
    appDelegate().applicationDidFinishLaunching();

    // The full log is compared, so order matters: both claims come before the handler is
    // registered. The duration is 0 ms because the clock stands still during the launch.
    EXPECT_EQ(lifecycleLines(), (std::vector<std::string>{
                                    "Application did finish launching.",
                                    "Claiming shortcut ownership for process 1000.",
                                    "Claiming shortcut ownership for process 1000.",
                                    "Registering shortcut handler.",
                                    "Finished application launch in 0 ms. Terminated duplicates: false.",
                                }));
    EXPECT_EQ(shortcuts->registrations, 1);
    EXPECT_EQ(bus->postedClaims(), (std::vector<std::pair<std::string, pid_t>>{{std::string(bundleIdentifier), 1000},
                                                                              {std::string(bundleIdentifier), 1000}}));
    // The test variable skips onboarding; the Library opens once, however often it is asked.
    EXPECT_EQ(windows.calls, std::vector<std::string>{"library window"});
    appDelegate().presentInitialLibraryIfNeeded();
    appDelegate().handleOnboardingFinished();
    EXPECT_EQ(windows.calls, std::vector<std::string>{"library window"});
}

TEST_F(Launch, TheLibraryOpensWhenTheTrayInstallsItsActionAfterTheLaunch) {
    appDelegate().applicationDidFinishLaunching();
    // A request made while no action is installed must not use up the single opening, or the
    // Library would never appear once the tray is ready.
    appDelegate().presentInitialLibraryIfNeeded();
    EXPECT_TRUE(windows.calls.empty());

    appDelegate().setOpenLibraryWindowAction([this] { windows.calls.push_back("library window"); });
    appDelegate().presentInitialLibraryIfNeeded();
    appDelegate().presentInitialLibraryIfNeeded();
    EXPECT_EQ(windows.calls, std::vector<std::string>{"library window"});
}

TEST_F(Launch, EarlierCopiesAreAskedToEndAndTheShortcutWaitsForThem) {
    const auto earlier = bus->addCopy(900, 4000);
    const auto stubborn = bus->addCopy(901, 4100);
    stubborn->ignoresTermination = true;
    appDelegate().applicationDidFinishLaunching();

    EXPECT_EQ(earlier->receivedSignals, std::vector<int>{SIGTERM});
    EXPECT_EQ(stubborn->receivedSignals, std::vector<int>{SIGTERM});
    // Index 1 pins the duplicate report directly after the first launch line.
    EXPECT_EQ(lifecycleLines().at(1), "Detected duplicate Mirvel instances before launch cleanup: 900, 901.");
    EXPECT_TRUE(logged("Delaying shortcut registration by 180 ms after terminating duplicate instances."));
    EXPECT_TRUE(logged("Finished application launch in 0 ms. Terminated duplicates: true."));

    clock().advance(180ms);
    // The stubborn copy may still hold the key grab: no registration while it runs.
    EXPECT_EQ(shortcuts->registrations, 0);
    // This brings the clock to 400 ms, by which time the copy that ignored SIGTERM has been
    // killed. Registration follows by 420 ms, and the final check for leftovers reports at 500 ms.
    clock().advance(220ms);
    EXPECT_EQ(stubborn->receivedSignals, (std::vector<int>{SIGTERM, SIGKILL}));
    clock().advance(20ms);
    EXPECT_EQ(shortcuts->registrations, 1);
    EXPECT_FALSE(logged("No duplicate Mirvel instances remain after launch cleanup."));
    clock().advance(80ms);
    EXPECT_TRUE(logged("No duplicate Mirvel instances remain after launch cleanup."));
}

TEST_F(Launch, ACopyThatSurvivesIsReportedAfterHalfASecondAndTheShortcutStillComes) {
    const RunningProcess survivor{900, {4000, 900}, std::make_shared<SimulatedProcessHandle>()};
    // This copy can never go away: the process list always returns it and forced termination does
    // nothing. The controller is swapped in before the launch so that the launch sees it.
    instanceController = MirvelAppInstanceController{
        .bundleIdentifier = [] { return std::optional<std::string>("com.orvath.Mirvel"); },
        .currentProcessIdentifier = [] { return pid_t{1000}; },
        .currentProcessStart = [] { return ProcessStart{5000, 1000}; },
        .runningApplications = [survivor](const std::string&) { return std::vector<RunningProcess>{survivor}; },
        .forceTerminate = [](const RunningProcess&) {},
    };
    appDelegate().applicationDidFinishLaunching();

    clock().advance(500ms);
    EXPECT_TRUE(logged("Duplicate Mirvel instances remain after launch cleanup: 900. Shortcut ownership may be "
                       "unreliable until those processes exit."));
    EXPECT_EQ(shortcuts->registrations, 0);
    // At 1200 ms in total the shortcut is registered although the survivor still runs, so the wait
    // for other copies has a limit.
    clock().advance(700ms);
    EXPECT_EQ(shortcuts->registrations, 1);
}

TEST_F(Launch, ProcessesThatAnnounceThemselvesButDoNotRunMirvelAreLeftAlone) {
    // One impostor started before this process and one after, covering both reactions: the first
    // must not be signalled and the second must not make this process quit.
    const auto earlierImpostor = bus->addCopy(900, 4000);
    earlierImpostor->isMirvel = false;
    const auto laterImpostor = bus->addCopy(1200, 5001);
    laterImpostor->isMirvel = false;
    appDelegate().applicationDidFinishLaunching();

    EXPECT_TRUE(earlierImpostor->receivedSignals.empty());
    EXPECT_TRUE(laterImpostor->receivedSignals.empty());
    EXPECT_EQ(quitRequests, 0) << "no newer copy to give way to";
    EXPECT_TRUE(appDelegate().didFinishLaunching());
    EXPECT_TRUE(logged("Finished application launch in 0 ms. Terminated duplicates: false."));
    EXPECT_EQ(shortcuts->registrations, 1) << "registered at once, with nothing to wait for";
}

TEST_F(Launch, ACopyThatNoLongerRunsMirvelWhenItIsDueToBeKilledIsLeftAlone) {
    const auto replaced = bus->addCopy(900, 4000);
    // Surviving SIGTERM keeps the process around until the kill falls due, which is the moment its
    // identity has to be checked again.
    replaced->ignoresTermination = true;
    // It starts another program in its place on receiving SIGTERM.
    replaced->onSignal = [&replaced = *replaced](int signal) {
        if (signal == SIGTERM) replaced.isMirvel = false;
    };
    appDelegate().applicationDidFinishLaunching();
    // Well past the 400 ms by which a stubborn copy is killed in the earlier test, so a missing
    // SIGKILL means it was withheld and not merely pending.
    clock().advance(1s);
    EXPECT_EQ(replaced->receivedSignals, std::vector<int>{SIGTERM});
}

TEST_F(Launch, ACopyStartedLaterIsLeftAloneAndThisOneQuitsInItsFavour) {
    const auto later = bus->addCopy(1200, 5001);
    // Start values are compared first and process identifiers break ties: 5001 is later than this
    // process, while 5000 with identifier 999 ranks as earlier than 5000 with 1000.
    const auto sameTickLowerId = bus->addCopy(999, 5000);
    appDelegate().applicationDidFinishLaunching();

    EXPECT_TRUE(later->receivedSignals.empty());
    // Giving way to the newer copy does not spare the older one, which is still asked to end.
    EXPECT_EQ(sameTickLowerId->receivedSignals, std::vector<int>{SIGTERM});
    EXPECT_EQ(quitRequests, 1);
    EXPECT_TRUE(logged("A newer Mirvel instance is running as process 1200. Quitting in its favour."));
    EXPECT_TRUE(bus->postedClaims().empty());
    EXPECT_EQ(shortcuts->registrations, 0);
    EXPECT_FALSE(appDelegate().didFinishLaunching());
}

TEST_F(Launch, WillTerminateGivesUpTheShortcutAndEndsWhatIsPending) {
    // The earlier copy delays the registration, so termination arrives while that work is still
    // waiting.
    bus->addCopy(900, 4000);
    appDelegate().applicationDidFinishLaunching();
    appDelegate().applicationWillTerminate();
    EXPECT_EQ(lifecycleLines().back(), "Application will terminate.");
    // The shortcut is given up even though it had not been registered yet.
    EXPECT_EQ(shortcuts->unregistrations, 1);
    EXPECT_TRUE(bus->announcedBundleIdentifiers().empty()) << "a copy that replaces this one sees it exiting";

    // Goes beyond both the registration delay and the 500 ms check, so either would have fired by
    // now had it not been cancelled.
    clock().advance(1s);
    EXPECT_EQ(shortcuts->registrations, 0);
    EXPECT_FALSE(logged("No duplicate Mirvel instances remain after launch cleanup."));
}

}  // namespace
}  // namespace mirvel
