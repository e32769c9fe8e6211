/*
 * Takes the application delegate through launch, reopen, activation, shortcut presses, the
 * settings button and the tray menu, and checks what it asks of its windows. The fixture's
 * recording controllers append to one shared list of calls, so a test can check order across
 * different windows as well as content. Callbacks the delegate hands to those windows are kept and
 * run by the tests in place of a click. Preparation of the environment variables has to come
 * before the first appDelegate() call, because that call builds the delegate.
 */
#include "ShellFixture.h"

#include "shell/MirvelMenuBarView.h"

#include <QWidget>

namespace mirvel {
namespace {

using namespace std::chrono_literals;

class Lifecycle : public testing::ShellFixture {};

TEST_F(Lifecycle, OnboardingDueHoldsTheLibraryBackUntilItsStartButton) {
    // The fixture sets the variable that skips onboarding. Without this line the launch would show
    // no onboarding window.
    processEnvironment.clear();
    appDelegate().setOpenLibraryWindowAction([this] { windows.calls.push_back("library window"); });
    appDelegate().applicationDidFinishLaunching();
    EXPECT_EQ(windows.calls, std::vector<std::string>{"onboarding window"});
    EXPECT_TRUE(appDelegate().isWaitingForOnboardingStart());

    // A reopen while onboarding waits shows it again, and nothing else.
    EXPECT_FALSE(appDelegate().applicationShouldHandleReopen());
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"onboarding window", "onboarding window"}));

    // Runs the callback the delegate passed to the onboarding factory, as the start button would;
    // the held-back Library opens from it.
    windows.onboardingFinished();
    EXPECT_EQ(windows.calls.back(), "library window");
    EXPECT_FALSE(appDelegate().isWaitingForOnboardingStart());
}

TEST_F(Lifecycle, CompletedOnboardingIsNotShown) {
    processEnvironment.clear();
    // The settings store is the one in the delegate's environment, so the flag is seen at launch
    // even though the skip variable is gone.
    settings->setHasCompletedOnboarding(true);
    appDelegate().applicationDidFinishLaunching();
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_FALSE(appDelegate().isWaitingForOnboardingStart());
}

TEST_F(Lifecycle, AReopenOpensTheLibraryUnlessItIsVisible) {
    // True means the delegate opened nothing itself; false means it ran the Library action.
    EXPECT_TRUE(appDelegate().applicationShouldHandleReopen()) << "no Library action yet";
    appDelegate().setOpenLibraryWindowAction([this] { windows.calls.push_back("library window"); });
    EXPECT_FALSE(appDelegate().applicationShouldHandleReopen());
    EXPECT_EQ(windows.calls, std::vector<std::string>{"library window"});

    QWidget library;
    // A bare widget is enough to count as the open Library: the delegate goes by object name and
    // visibility, not by type.
    library.setObjectName(QStringLiteral("library"));
    library.show();
    EXPECT_TRUE(appDelegate().applicationShouldHandleReopen());
    EXPECT_EQ(windows.calls.size(), 1u);
}

TEST_F(Lifecycle, ActivationChangesAndTheShortcutReachThePanelMadeOnFirstUse) {
    simulated->desktop.workspace.add({.processIdentifier = 77, .localizedName = "Text Editor"});
    simulated->desktop.workspace.frontmost = 77;
    appDelegate().applicationDidFinishLaunching();
    // Launching makes no panel. The four events below then share a single controller.
    EXPECT_EQ(windows.panelControllersMade, 0);

    // As the window manager moves the keyboard into Mirvel's windows and out again.
    simulated->windowing.moveKeyboard(true);
    simulated->windowing.moveKeyboard(false);
    // The first parentheses fetch the stored handler, the second press the shortcut. The frontmost
    // application is read at each press, so resetting it in between turns the second source into
    // none.
    shortcuts->handler()();
    simulated->desktop.workspace.frontmost.reset();
    shortcuts->handler()();

    EXPECT_EQ(windows.panelControllersMade, 1);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"panel became active", "panel resigned active",
                                                       "shortcut flow for Text Editor", "shortcut flow for none"}));
    EXPECT_TRUE(logged("Application became active."));
    EXPECT_TRUE(logged("Application resigned active."));
    EXPECT_TRUE(logged("Shortcut handler invoked. Source application: Text Editor."));
    EXPECT_TRUE(logged("Shortcut handler invoked. Source application: none."));
}

// A press overtaken by a newer one must not go on to copy, paste or answer; quitting stops the
// newest one too.
TEST_F(Lifecycle, ANewerPressCancelsTheFlowOfTheOneBefore) {
    appDelegate().applicationDidFinishLaunching();
    shortcuts->handler()();
    shortcuts->handler()();
    ASSERT_EQ(windows.shortcutFlows.size(), 2u);
    // The recorder stored its flag when the flow began, yet sees a cancellation made later: copies
    // of a flag share their state.
    EXPECT_TRUE(windows.shortcutFlows[0].isCancelled());
    EXPECT_FALSE(windows.shortcutFlows[1].isCancelled());

    appDelegate().applicationWillTerminate();
    EXPECT_TRUE(windows.shortcutFlows[1].isCancelled());
}

TEST_F(Lifecycle, ThePanelsSettingsButtonPrefersAVisibleSettingsWindowThenTheSceneThenTheController) {
    // Presenting the panel creates it, and that is what fills openSettingsCallback. Calling the
    // callback earlier would call an empty function.
    appDelegate().presentAssistantPanelDirectly();
    EXPECT_EQ(windows.calls, std::vector<std::string>{"present direct"});
    windows.calls.clear();

    windows.openSettingsCallback();
    EXPECT_EQ(windows.calls, std::vector<std::string>{"settings window"});
    EXPECT_TRUE(logged("Requested foreground activation for model setup prompt. Window activation returned false."));

    appDelegate().setOpenSettingsWindowAction([this] { windows.calls.push_back("settings scene"); });
    windows.openSettingsCallback();
    windows.settingsWindowVisible = true;
    windows.openSettingsCallback();
    // The first entry dates from before a scene action existed. The second press takes the scene,
    // and the third goes back to the controller because its window now counts as visible, although
    // the scene action is still set.
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"settings window", "settings scene", "settings window"}));
}

TEST_F(Lifecycle, TheTrayMenuOffersItsEntriesAndActsThroughTheCoordinator) {
    const MirvelMenuBarView view(appDelegate());
    const auto items = view.items();
    std::vector<std::tuple<std::string, std::string, bool>> shown;
    for (const auto& item : items) shown.emplace_back(item.text.toStdString(), item.symbol.toStdString(), item.enabled);
    EXPECT_EQ(shown, (std::vector<std::tuple<std::string, std::string, bool>>{
                         {"Quick Assist", "sparkles.rectangle.stack", true},
                         {"Open Library", "books.vertical", true},
                         {"Settings...", "gearshape", true},
                         {"Check for Updates...", "arrow.triangle.2.circlepath", false},
                         {"", "", true},
                         {"Quit Mirvel", "power", true},
                     }));

    // Before the tray installed the open actions, the two only bring Mirvel forward.
    items[1].action();
    items[2].action();
    items[0].action();
    EXPECT_EQ(windows.calls, std::vector<std::string>{"present direct"});
    const auto lines = lifecycleLines();
    // Three lines for three entries: Quick Assist also asks for the foreground, besides presenting
    // the panel.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Requested foreground activation for accessory action. Window activation returned false."),
              3);

    // The items were built before these actions were installed and are not rebuilt, so an entry
    // must look its action up when it is chosen.
    appDelegate().accessoryCoordinator().updateOpenActions([this] { windows.calls.push_back("library window"); },
                                                           [this] { windows.calls.push_back("settings scene"); });
    items[1].action();
    items[2].action();
    // The blank entry takes index 4, which puts Quit at 5.
    items[5].action();
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"present direct", "library window", "settings scene"}));
    EXPECT_EQ(quitRequests, 1);
}

}  // namespace
}  // namespace mirvel
