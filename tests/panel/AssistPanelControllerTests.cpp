/*
 * Checks how the controller shows, focuses, pins and dismisses the assist panel, with simulated
 * windows, event monitors and activation. The tests call the controller, deliver clicks and
 * activation changes by hand, and read the result from the ordered calls of the window and the
 * peek, the monitors installed and the log. Part of the work is queued, so a test runs the
 * scheduler or Qt's event loop before it expects an effect or rules one out. A transient panel
 * leaves when the user turns elsewhere unless it is pinned, while a normal window stays.
 */
#include "PanelControllerFixture.h"
#include "panel/views/AssistPanelRootView.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using namespace mirvel::testing;
using Calls = std::vector<std::string>;

class AssistPanelControllerTest : public ::testing::Test, protected PanelControllerFixture {
protected:
    // Counts what the simulated system has installed, not what the controller believes, so a
    // monitor left behind would show.
    std::size_t monitorsInstalled() const { return simulated->eventMonitors.monitors().size(); }
    Calls messages() const { return simulated->desktop.log.messages(); }
};

TEST_F(AssistPanelControllerTest, StartsWithAHiddenFloatingPanelHostingTheRootView) {
    EXPECT_EQ(windowModes, std::vector<AssistWindowMode>{AssistWindowMode::transient});
    EXPECT_FALSE(window().shown);
    EXPECT_TRUE(window().floating);
    EXPECT_NE(dynamic_cast<AssistPanelRootView*>(window().content), nullptr);
    EXPECT_EQ(window().lockedSize, QSize(460, 900));
    EXPECT_EQ(messages(), Calls{"Initialized assist panel controller in 0 ms."});
}

TEST_F(AssistPanelControllerTest, APassivePresentationPlacesThePanelWithoutTheFocusAndWatchesClicksOnce) {
    controller.present(true);
    controller.present(true);
    EXPECT_EQ(peek->calls, (Calls{"hide", "hide"}));
    EXPECT_EQ(window().calls, (Calls{"front", "front"}));
    // The width is the locked 460, but the height is 851 and not the locked 900: placing the panel
    // may make it shorter than its locked size.
    EXPECT_EQ(window().frame, QRect(490, 37, 460, 851));
    EXPECT_TRUE(simulated->windowing.activationRequests.empty());
    EXPECT_EQ(controller.clickOutsideMonitorCount(), 2u);
    // Two presentations leave two monitors and not four: the second one finds the first one's
    // already in place.
    EXPECT_EQ(monitorsInstalled(), 2u);
    Calls presenting;
    for (const auto& message : messages()) {
        // Other messages may lie between the presentations, so only these lines are compared.
        if (message.starts_with("Presenting")) presenting.push_back(message);
    }
    EXPECT_EQ(presenting,
              (Calls{"Presenting assist panel. Visible: false.", "Presenting assist panel. Visible: true."}));

    // Once Mirvel is active the shortcut's panel takes the focus too.
    simulated->windowing.applicationActive = true;
    controller.present(true);
    EXPECT_EQ(window().calls.back(), "front+key");
}

TEST_F(AssistPanelControllerTest, ADirectPresentationAsksForActivationAndSurvivesResigningUntilItCompletes) {
    controller.present(false);
    EXPECT_EQ(simulated->windowing.activationRequests, std::vector<std::uintptr_t>{window().id});
    EXPECT_EQ(messages().back(),
              "Requested targeted activation for assist panel presentation. Window activation returned true.");
    EXPECT_EQ(window().calls, Calls{"front+key"});

    // Activation was requested but has not arrived, so this resign belongs to the switch itself
    // and must not close the panel that is just opening.
    controller.handleResignActive();
    EXPECT_TRUE(window().shown);
    EXPECT_EQ(messages().back(), "Ignoring transient resign while assist panel activation is still pending.");

    controller.handleBecomeActive();
    EXPECT_EQ(window().calls, (Calls{"front+key", "front+key"}));
    EXPECT_EQ(peek->calls.back(), "become active");
    // Runs whatever was queued to bring the panel forward again. The count stays at two, so
    // activation has retired that work.
    scheduler().runUntilIdle();
    EXPECT_EQ(window().calls.size(), 2u);

    // The same call as before, but with no activation pending it now dismisses the panel and
    // removes the monitors.
    controller.handleResignActive();
    EXPECT_FALSE(window().shown);
    EXPECT_EQ(monitorsInstalled(), 0u);
    EXPECT_EQ(peek->calls.back(), "resign active");
}

TEST_F(AssistPanelControllerTest, ADismissalRetiresThePendingReassertions) {
    controller.present(false);
    controller.dismiss();
    // A reassertion that outlived the dismissal would bring the panel back and show up here as
    // another "front+key" after "out".
    scheduler().runUntilIdle();
    EXPECT_EQ(window().calls, (Calls{"front+key", "out"}));
}

TEST_F(AssistPanelControllerTest, AClickOutsideATransientUnpinnedPanelDismissesIt) {
    controller.present(true);
    // A click that carries the panel's own window id counts as inside.
    simulated->eventMonitors.deliverLocal(click(window().id));
    EXPECT_TRUE(window().shown);

    // A click in another application is handled once the work already queued has run.
    simulated->eventMonitors.deliverGlobal(click(std::nullopt));
    EXPECT_TRUE(window().shown);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window().shown);
    EXPECT_EQ(monitorsInstalled(), 0u);

    // A click in another of Mirvel's own windows, such as the Library.
    controller.present(true);
    simulated->eventMonitors.deliverLocal(click(window().id + 100));
    EXPECT_FALSE(window().shown);
}

TEST_F(AssistPanelControllerTest, APanelHiddenByEscapeIgnoresClicksUntilItIsPresentedAgain) {
    controller.present(true);
    // Hidden behind the controller's back, without dismiss(), so the monitors are still installed
    // and the click below does reach the controller.
    window().shown = false;
    simulated->eventMonitors.deliverLocal(click(window().id + 100));
    // No "out" follows, so the click did not dismiss a panel that was already hidden.
    EXPECT_EQ(window().calls, Calls{"front"});
    controller.present(true);
    EXPECT_TRUE(window().shown);
    EXPECT_EQ(monitorsInstalled(), 2u);
}

TEST_F(AssistPanelControllerTest, APinnedTransientPanelSurvivesClicksAndResigningButNotARewrite) {
    controller.present(true);
    controller.setPinned(true);
    EXPECT_TRUE(window().floating);
    EXPECT_EQ(monitorsInstalled(), 0u);
    controller.handleResignActive();
    simulated->eventMonitors.deliverGlobal(click(std::nullopt));
    // Gives a dismissal queued by the click its chance to run; without this the check below would
    // prove little.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window().shown);

    controller.prepareForRewriteReplacement();
    EXPECT_FALSE(window().shown);

    controller.present(true);
    controller.setPinned(false);
    // A transient panel floats whether pinned or not; unpinning only brings the click monitors
    // back.
    EXPECT_TRUE(window().floating);
    EXPECT_EQ(monitorsInstalled(), 2u);
}

TEST_F(AssistPanelControllerTest, TheKeepOpenSettingSwapsTheWindowKindAtTheNextPresentation) {
    controller.present(true);
    const auto transient = windows.back();
    QWidget* rootView = transient->content;
    environment.settings->setKeepsAssistOpenAfterFocusLoss(true);
    // Changing the setting leaves the open panel alone, since the window is exchanged only when it
    // is presented again.
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_TRUE(transient->shown);

    controller.present(true);
    ASSERT_EQ(windowModes, (std::vector<AssistWindowMode>{AssistWindowMode::transient, AssistWindowMode::normal}));
    EXPECT_TRUE(transient->destroyed);
    EXPECT_EQ(transient->calls.back(), "out");
    // The root view is moved and not rebuilt: the old window has to give it up, or destroying that
    // window could take the view along.
    EXPECT_EQ(transient->content, nullptr);
    EXPECT_EQ(window().content, rootView);
    EXPECT_TRUE(window().shown);
    EXPECT_FALSE(window().floating);
    EXPECT_EQ(window().frame, QRect(490, 37, 460, 851));
    EXPECT_EQ(monitorsInstalled(), 0u);
    EXPECT_EQ(controller.windowMode(), AssistWindowMode::normal);
}

TEST_F(AssistPanelControllerTest, AnOrdinaryWindowFloatsOnlyWhilePinnedAndSurvivesEverything) {
    environment.settings->setKeepsAssistOpenAfterFocusLoss(true);
    controller.present(true);
    controller.setPinned(true);
    EXPECT_TRUE(window().floating);
    controller.setPinned(false);
    // Unlike the transient panel, a normal window loses its floating state with the pin.
    EXPECT_FALSE(window().floating);
    EXPECT_EQ(monitorsInstalled(), 0u);

    controller.handleResignActive();
    controller.prepareForRewriteReplacement();
    EXPECT_TRUE(window().shown);
}

TEST_F(AssistPanelControllerTest, TheSettingsActionDismissesThePanelAndOpensTheSettings) {
    controller.present(true);
    controller.openSettingsFromPanel();
    EXPECT_FALSE(window().shown);
    EXPECT_EQ(settingsOpened, 1);
}

}  // namespace
}  // namespace mirvel
