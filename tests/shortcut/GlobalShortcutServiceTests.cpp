/*
 * Exercises the system shortcut service with simulated key grabs, event monitors, trust, clock and
 * log. A hot key is armed through the registrar, and a double tap through one global and one local
 * event monitor; both lead to a task that runs the registered handler. Presses and taps therefore
 * take effect once settle() or another clock advance lets tasks run, and many tests act in the gap
 * before that. Others cover refused arming, retries, changes of shortcut and teardown. A last test
 * checks the service that does nothing.
 */
#include "platform/simulated/RecordingLog.h"
#include "platform/simulated/SimulatedEventMonitors.h"
#include "platform/simulated/SimulatedHotKeyRegistrar.h"
#include "runtime/ManualScheduler.h"
#include "shortcut/NoopGlobalShortcutService.h"
#include "shortcut/SystemGlobalShortcutService.h"

#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace mirvel {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::uint16_t leftOption = 58;

// 0x120000 joins two modifier bits, 0x100000 and 0x20000, and is shown as Super+Shift; key code 37
// is shown as L.
const ShortcutDescriptor commandShiftL{.kind = ShortcutDescriptorKind::hotKey, .keyCode = 37, .modifierFlagsRawValue = 0x120000};
// Shown as Alt+Space: 0x80000 is the same bit that the option taps below carry.
const ShortcutDescriptor optionSpace{.kind = ShortcutDescriptorKind::hotKey, .keyCode = 49, .modifierFlagsRawValue = 0x80000};
// The default is a double tap of Option, shown as "Double-tap Alt".
const ShortcutDescriptor doubleTapOption = ShortcutDescriptor::defaultShortcut();

class TrustFlag final : public AccessibilityTrust {
public:
    bool isProcessTrusted() const override { return trusted; }
    // Asking for trust changes nothing; a test sets the flag itself.
    void requestTrustWithPrompt() override {}
    bool trusted = true;
};

class SystemGlobalShortcutServiceTest : public ::testing::Test {
protected:
    std::shared_ptr<SystemGlobalShortcutService> makeService(ShortcutDescriptor shortcut) {
        // The service works on the fixture's own simulators, so tests can inspect them and change
        // their answers while it runs. They outlive a service held in a test body.
        return SystemGlobalShortcutService::create(std::move(shortcut), {hotKeys, monitors, trust, scheduler, log});
    }

    // A handler that counts its runs; each run stays suspended for `holdFor` of virtual time.
    ShortcutHandler countingHandler(int& runs, std::chrono::milliseconds holdFor = 0ms) {
        // The counter is captured by reference, so it has to outlive any run that has not started
        // yet.
        return [this, &runs, holdFor]() -> QCoro::Task<void> {
            ++runs;
            // Captures are used before the suspension and not after it. That matters when a new
            // handler replaces this one while a run is still suspended. With no hold time the run
            // ends without suspending.
            if (holdFor > 0ms) co_await scheduler.sleep(holdFor);
        };
    }

    // Lets every task already started run, without moving the clock.
    void settle() { scheduler.advance(0ms); }

    // A tap of left Option, as seen by the global or the local monitor.
    void tapOption(double down, double up, bool global = true) { tapOptionOn(monitors, down, up, global); }
    // Takes the monitors as an argument so that tests with a set of their own for each case can
    // use it too.
    static void tapOptionOn(SimulatedEventMonitors& on, double down, double up, bool global) {
        // A modifier key sends no ordinary key events here: the press is a change of flags that
        // sets 0x80000, the release one that clears it. A double tap is four such events.
        for (const InputEvent& event : {InputEvent{.type = InputEventType::flagsChanged, .keyCode = leftOption, .modifierFlags = 0x80000, .timestamp = down},
                                        InputEvent{.type = InputEventType::flagsChanged, .keyCode = leftOption, .modifierFlags = 0, .timestamp = up}}) {
            global ? on.deliverGlobal(event) : on.deliverLocal(event);
        }
    }

    std::vector<std::string> messagesAtLevel(LogLevel level) const {
        std::vector<std::string> result;
        for (const auto& entry : log.entries()) {
            if (entry.level == level) result.push_back(entry.message);
        }
        return result;
    }

    SimulatedHotKeyRegistrar hotKeys;
    SimulatedEventMonitors monitors;
    TrustFlag trust;
    ManualScheduler scheduler;
    RecordingLog log;
};

TEST_F(SystemGlobalShortcutServiceTest, HotKeyFiresTheHandlerInANewTaskAfterThePress) {
    const auto service = makeService(commandShiftL);
    int runs = 0;
    service->registerHandler(countingHandler(runs));

    // The registration carries the key, the modifier bits and the id that a press has to bring
    // back to be accepted.
    EXPECT_THAT(hotKeys.registrations(), ElementsAre(SimulatedHotKeyRegistrar::Registration{37, 0x120000, {0x4D52564C, 1}}));
    EXPECT_TRUE(monitors.monitors().empty());

    // press() reports whether an armed combination took it, so the test stops here if nothing was
    // grabbed.
    ASSERT_TRUE(hotKeys.press(37, 0x120000));
    EXPECT_EQ(runs, 0) << "the press returns before the handler runs";
    settle();
    EXPECT_EQ(runs, 1);

    // The detection line comes fourth: three lines belong to the arming, and the press itself adds
    // one.
    EXPECT_THAT(log.messages(), ElementsAre("Register shortcut requested for Super+Shift+L.", "Registering current shortcut Super+Shift+L.",
                                            "Registered shortcut Super+Shift+L.", "Detected hot key shortcut Super+Shift+L."));
    for (const auto& entry : log.entries()) {
        EXPECT_EQ(entry.category, "GlobalShortcut");
        EXPECT_EQ(entry.level, LogLevel::debug);
    }
}

TEST_F(SystemGlobalShortcutServiceTest, OnlyOurHotKeyIdFires) {
    const auto service = makeService(commandShiftL);
    int runs = 0;
    service->registerHandler(countingHandler(runs));
    log.clear();
    // The two deliveries differ from the registered id in one half each, first the number and then
    // the signature, so both halves must match.
    hotKeys.deliver({0x4D52564C, 2});
    hotKeys.deliver({0x58585858, 1});
    settle();
    EXPECT_EQ(runs, 0);
    EXPECT_THAT(log.messages(), IsEmpty());
}

TEST_F(SystemGlobalShortcutServiceTest, FiringsOverlapAndReadTheHandlerWhenTheyRun) {
    const auto service = makeService(commandShiftL);
    int firstRuns = 0;
    int secondRuns = 0;
    // Half a second of virtual time, which settle() never lets pass, so these runs stay suspended
    // through the checks.
    service->registerHandler(countingHandler(firstRuns, 500ms));
    hotKeys.press(37, 0x120000);
    settle();
    hotKeys.press(37, 0x120000);
    settle();
    EXPECT_EQ(firstRuns, 2) << "a second press while the first run is suspended starts a second run";

    // Registered again while armed: the new handler takes over, the arming stays.
    hotKeys.press(37, 0x120000);
    // The third press has queued its task but the task has not run, so it meets the new handler.
    service->registerHandler(countingHandler(secondRuns));
    EXPECT_EQ(log.messages().back(), "Skipping registration because listeners already exist for Super+Shift+L.");
    EXPECT_EQ(hotKeys.registrations().size(), 1u);
    settle();
    // Without that late reading the third press would have made this 3.
    EXPECT_EQ(firstRuns, 2);
    EXPECT_EQ(secondRuns, 1) << "the pending run reads the handler when it starts";

    // Lets the two suspended runs finish while the counters and the service still exist.
    scheduler.runUntilIdle();
}

TEST_F(SystemGlobalShortcutServiceTest, PressBeforeUnregisterWhoseTaskRunsAfterItDoesNothing) {
    const auto service = makeService(commandShiftL);
    int runs = 0;
    service->registerHandler(countingHandler(runs));
    hotKeys.press(37, 0x120000);
    // Clears the handler between the press and its task. The task finds none and ends quietly.
    service->unregister();
    settle();
    EXPECT_EQ(runs, 0);
}

TEST_F(SystemGlobalShortcutServiceTest, UnregisterRemovesEverythingAndIsHarmlessWhenIdle) {
    const auto service = makeService(commandShiftL);
    int runs = 0;
    // With nothing armed, the request is logged and no removal follows it.
    service->unregister();
    EXPECT_THAT(log.messages(), ElementsAre("Unregistering shortcut Super+Shift+L."));

    service->registerHandler(countingHandler(runs));
    log.clear();
    service->unregister();
    EXPECT_THAT(log.messages(), ElementsAre("Unregistering shortcut Super+Shift+L.", "Unregistered hot key shortcut Super+Shift+L."));
    EXPECT_TRUE(hotKeys.registrations().empty());
    EXPECT_FALSE(hotKeys.hasPressedHandler());
    // Nothing is grabbed any more, so the press goes nowhere.
    EXPECT_FALSE(hotKeys.press(37, 0x120000));

    // The handler is forgotten too: arming again without one fires nothing.
    service->update(optionSpace);
    EXPECT_TRUE(hotKeys.registrations().empty());
}

TEST_F(SystemGlobalShortcutServiceTest, RefusedArmingIsLoggedAndRetriedByTheNextRegistration) {
    const auto service = makeService(commandShiftL);
    int runs = 0;

    // Installing the press handler comes before the grab. If it fails, the combination is not
    // tried at all.
    hotKeys.installStatus = 7;
    service->registerHandler(countingHandler(runs));
    EXPECT_THAT(messagesAtLevel(LogLevel::error), ElementsAre("Installing the key combination handler failed with status 7."));
    EXPECT_TRUE(hotKeys.registrations().empty());

    hotKeys.installStatus = 0;
    // The handler installs now, but the grab is refused with the status that is reported as held
    // by another program.
    hotKeys.registerStatus = 10;
    service->registerHandler(countingHandler(runs));
    EXPECT_THAT(messagesAtLevel(LogLevel::error),
                ElementsAre("Installing the key combination handler failed with status 7.",
                            "Grabbing the key combination Super+Shift+L failed: another program holds it (status 10)."));
    EXPECT_TRUE(hotKeys.hasPressedHandler()) << "a refused hot key leaves the press handler installed";

    hotKeys.registerStatus = 0;
    service->registerHandler(countingHandler(runs));
    // Neither failure left the service believing it was armed, or this call would have been
    // skipped.
    EXPECT_EQ(hotKeys.registrations().size(), 1u);
    // The failed install and the successful one. The third registration finds the handler in place
    // and adds no call.
    EXPECT_EQ(hotKeys.installCalls(), 2) << "the installed press handler is kept";
}

TEST_F(SystemGlobalShortcutServiceTest, AHotKeyHeldByAnotherClientIsTriedAgainForAMoment) {
    const auto service = makeService(commandShiftL);
    int runs = 0;

    // An earlier copy on its way out still holds the combination, and lets it go 300 ms later.
    hotKeys.registerStatus = 10;
    service->registerHandler(countingHandler(runs));
    EXPECT_THAT(messagesAtLevel(LogLevel::error),
                ElementsAre("Grabbing the key combination Super+Shift+L failed: another program holds it (status 10)."));
    // The combination is still held, so retries in this time fail without another error line.
    scheduler.advance(250ms);
    EXPECT_TRUE(hotKeys.registrations().empty());
    hotKeys.registerStatus = 0;
    // At 350 ms in total, a retry has come round since the combination was freed, with no new call
    // from the test.
    scheduler.advance(100ms);
    EXPECT_EQ(hotKeys.registrations().size(), 1u);
    ASSERT_TRUE(hotKeys.press(37, 0x120000));
    settle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(messagesAtLevel(LogLevel::error).size(), 1u) << "the refusal is told once";
}

TEST_F(SystemGlobalShortcutServiceTest, ARefusedHotKeyIsLeftUnarmedAfterTheRetriesOrOnceDisarmed) {
    const auto service = makeService(commandShiftL);
    int runs = 0;

    hotKeys.registerStatus = 10;
    service->registerHandler(countingHandler(runs));
    // Spends every retry while the combination is still held. Freeing it afterwards must not lead
    // to a late grab.
    scheduler.advance(SystemGlobalShortcutService::hotKeyRetryInterval * SystemGlobalShortcutService::hotKeyRetryAttempts);
    hotKeys.registerStatus = 0;
    scheduler.advance(1s);
    EXPECT_TRUE(hotKeys.registrations().empty()) << "held for longer than a copy takes to exit";

    hotKeys.registerStatus = 10;
    // Starts the second half from a disarmed service, so the next registration is refused anew and
    // leaves a retry waiting.
    service->unregister();
    service->registerHandler(countingHandler(runs));
    // Has to cancel that waiting retry; otherwise it would grab the freed combination for a
    // service that was switched off.
    service->unregister();
    hotKeys.registerStatus = 0;
    scheduler.advance(1s);
    EXPECT_TRUE(hotKeys.registrations().empty()) << "a retry outlived the unregistration";
}

// One row of the arming table. Both lists are compared in full, so an empty one states that
// nothing was grabbed or that no error was logged.
struct ArmingCase {
    const char* label;
    ShortcutDescriptor shortcut;
    std::vector<SimulatedHotKeyRegistrar::Registration> registrations;
    std::vector<std::string> errors;
};

TEST_F(SystemGlobalShortcutServiceTest, WhatEachHotKeyArms) {
    // The rows leave out the kind and rely on its default being the hot key. In the first row
    // 0x10000, 0x800000 and 0x2 are added to 0x120000, and the registrar still sees 0x120000. A
    // key with no modifier left after that masking is refused with status -1, while a missing key
    // code ends the arming without an error.
    const ArmingCase cases[] = {
        {"only the four modifier bits reach the registrar", {.keyCode = 37, .modifierFlagsRawValue = 0x120000 | 0x10000 | 0x800000 | 0x2},
         {{37, 0x120000, SystemGlobalShortcutService::hotKeyID}}, {}},
        {"a key outside the named keys is still armed", {.keyCode = 122, .modifierFlagsRawValue = 0x100000},
         {{122, 0x100000, SystemGlobalShortcutService::hotKeyID}}, {}},
        {"a bare key is never grabbed", {.keyCode = 0, .modifierFlagsRawValue = 0}, {}, {"Grabbing the key combination A failed: status -1."}},
        {"Caps Lock alone is no modifier", {.keyCode = 49, .modifierFlagsRawValue = 0x10000}, {}, {"Grabbing the key combination Space failed: status -1."}},
        {"no key code arms nothing and says nothing", {.modifierFlagsRawValue = 0x100000}, {}, {}},
    };
    for (const auto& testCase : cases) {
        // A registrar and a log for each row, so neither a grab nor an error carries over to the
        // next.
        SimulatedHotKeyRegistrar registrar;
        RecordingLog caseLog;
        const auto service = SystemGlobalShortcutService::create(testCase.shortcut, {registrar, monitors, trust, scheduler, caseLog});
        service->registerHandler([]() -> QCoro::Task<void> { co_return; });
        EXPECT_EQ(registrar.registrations(), testCase.registrations) << testCase.label;
        std::vector<std::string> errors;
        for (const auto& entry : caseLog.entries()) {
            if (entry.level == LogLevel::error) errors.push_back(entry.message);
        }
        EXPECT_EQ(errors, testCase.errors) << testCase.label;
        EXPECT_TRUE(monitors.monitors().empty()) << testCase.label;
    }
}

TEST_F(SystemGlobalShortcutServiceTest, DoubleTapFromEitherMonitorFiresOnce) {
    const auto service = makeService(doubleTapOption);
    int runs = 0;
    service->registerHandler(countingHandler(runs));

    // Two monitors are needed: the global one sees events of other applications, the local one the
    // program's own.
    ASSERT_EQ(monitors.monitors().size(), 2u);
    EXPECT_TRUE(monitors.monitors()[0].global);
    EXPECT_FALSE(monitors.monitors()[1].global);
    for (const auto& monitor : monitors.monitors()) EXPECT_EQ(monitor.mask, 5120u);
    EXPECT_TRUE(hotKeys.registrations().empty());
    EXPECT_FALSE(hotKeys.hasPressedHandler());

    tapOption(0.0, 0.1);
    tapOption(0.2, 0.3);
    // The three are the arming lines. Both taps are complete, yet no detection is logged until the
    // queued events are handled.
    EXPECT_EQ(log.messages().size(), 3u) << "events of other applications are handled after their callback";
    settle();
    EXPECT_EQ(runs, 1);

    // The second pair starts at 1.0, well after the release at 0.3, and comes through the local
    // monitor. It adds exactly one run.
    tapOption(1.0, 1.1, false);
    tapOption(1.2, 1.3, false);
    EXPECT_EQ(log.messages().back(), "Detected modifier tap shortcut Double-tap Alt.") << "own events are handled at once";
    // Detection was immediate, but the handler still runs in a task of its own.
    settle();
    EXPECT_EQ(runs, 2);

    EXPECT_THAT(log.messages(), ElementsAre("Register shortcut requested for Double-tap Alt.", "Registering current shortcut Double-tap Alt.",
                                            "Installing modifier tap monitors for Alt.", "Detected modifier tap shortcut Double-tap Alt.",
                                            "Detected modifier tap shortcut Double-tap Alt."));
}

TEST_F(SystemGlobalShortcutServiceTest, DoubleTapWithoutTrustIsArmedWithAnError) {
    trust.trusted = false;
    const auto service = makeService(doubleTapOption);
    int runs = 0;
    service->registerHandler(countingHandler(runs));
    EXPECT_THAT(messagesAtLevel(LogLevel::error),
                ElementsAre("Modifier shortcut Alt requires Accessibility access to work globally while Mirvel is in the background."));
    // Missing trust is reported and does not stop the arming: both monitors are installed all the
    // same.
    EXPECT_EQ(monitors.monitors().size(), 2u);
}

TEST_F(SystemGlobalShortcutServiceTest, WhichModifierADoubleTapWatches) {
    // A named modifier wins over the flags: "control" with 0x80000 watches Ctrl. With no name the
    // flags decide, and the extra 0x10000 is ignored. An unknown name is not replaced by the
    // flags, so "Option" with a capital letter watches nothing. Neither does 0x120000, which holds
    // two modifiers where a double tap needs one.
    const std::pair<ShortcutDescriptor, std::optional<std::string>> cases[] = {
        {{.kind = ShortcutDescriptorKind::doubleTapModifier, .modifierFlagsRawValue = 0x80000}, "Alt"},
        {{.kind = ShortcutDescriptorKind::doubleTapModifier, .modifierFlagsRawValue = 0x80000, .modifierTapRawValue = "control"}, "Ctrl"},
        {{.kind = ShortcutDescriptorKind::doubleTapModifier, .modifierFlagsRawValue = 0x40000 | 0x10000}, "Ctrl"},
        {{.kind = ShortcutDescriptorKind::doubleTapModifier, .modifierFlagsRawValue = 0x80000, .modifierTapRawValue = "Option"}, std::nullopt},
        {{.kind = ShortcutDescriptorKind::doubleTapModifier, .modifierFlagsRawValue = 0x120000}, std::nullopt},
    };
    for (const auto& [shortcut, watched] : cases) {
        SimulatedEventMonitors caseMonitors;
        RecordingLog caseLog;
        const auto service = SystemGlobalShortcutService::create(shortcut, {hotKeys, caseMonitors, trust, scheduler, caseLog});
        service->registerHandler([]() -> QCoro::Task<void> { co_return; });
        const auto text = shortcut.displayText();
        if (watched) {
            EXPECT_EQ(caseLog.messages().back(), "Installing modifier tap monitors for " + *watched + ".") << text;
            EXPECT_EQ(caseMonitors.monitors().size(), 2u) << text;
        } else {
            // The exact list shows that a tap without a usable modifier stops after the second
            // line, with no error and no monitors.
            EXPECT_THAT(caseLog.messages(), ElementsAre("Register shortcut requested for " + text + ".", "Registering current shortcut " + text + "."));
            EXPECT_TRUE(caseMonitors.monitors().empty()) << text;
        }
    }
}

TEST_F(SystemGlobalShortcutServiceTest, RefusedMonitorsLeaveTheServiceUnarmed) {
    monitors.refusesMonitors = true;
    const auto service = makeService(doubleTapOption);
    service->registerHandler([]() -> QCoro::Task<void> { co_return; });
    // The service must not remember the refused attempt as an arming. If it did, the second
    // registration would be skipped as already listening and no monitors would appear.
    monitors.refusesMonitors = false;
    service->registerHandler([]() -> QCoro::Task<void> { co_return; });
    EXPECT_EQ(monitors.monitors().size(), 2u) << "nothing armed, so the next registration arms";
}

TEST_F(SystemGlobalShortcutServiceTest, UpdateToAnEqualShortcutDoesNothing) {
    const auto service = makeService(commandShiftL);
    service->registerHandler([]() -> QCoro::Task<void> { co_return; });
    // Drops the arming lines, so the empty log below speaks for the update alone.
    log.clear();
    service->update(commandShiftL);
    EXPECT_THAT(log.messages(), IsEmpty());
    EXPECT_EQ(hotKeys.registrations().size(), 1u);
}

TEST_F(SystemGlobalShortcutServiceTest, UpdateWithoutAHandlerStoresAndLogsButArmsNothing) {
    const auto service = makeService(commandShiftL);
    service->update(doubleTapOption);
    EXPECT_EQ(service->shortcut(), doubleTapOption);
    // A change of shortcut is logged at info, while the lines of a normal registration are debug.
    // No arming line follows, because there is no handler to arm for.
    EXPECT_THAT(log.entries(), ElementsAre(RecordingLog::Entry{LogLevel::info, "GlobalShortcut", "Updated shortcut from Super+Shift+L to Double-tap Alt."}));
    EXPECT_TRUE(monitors.monitors().empty());
    EXPECT_TRUE(hotKeys.registrations().empty());
}

TEST_F(SystemGlobalShortcutServiceTest, SwitchingKindsRearmsAndKeepsThePressHandler) {
    const auto service = makeService(commandShiftL);
    int runs = 0;
    service->registerHandler(countingHandler(runs));
    log.clear();

    service->update(doubleTapOption);
    EXPECT_TRUE(hotKeys.registrations().empty());
    // The grab is gone, but the handler for presses stays installed for a later hot key.
    EXPECT_TRUE(hotKeys.hasPressedHandler());
    EXPECT_EQ(monitors.monitors().size(), 2u);
    // The order matters: the new monitors go in before the old hot key is released. A shortcut
    // that fails to arm can therefore leave the old one working.
    EXPECT_THAT(log.messages(), ElementsAre("Updated shortcut from Super+Shift+L to Double-tap Alt.", "Registering current shortcut Double-tap Alt.",
                                            "Installing modifier tap monitors for Alt.", "Unregistered hot key shortcut Super+Shift+L."));

    service->update(optionSpace);
    EXPECT_TRUE(monitors.monitors().empty());
    EXPECT_THAT(hotKeys.registrations(), ElementsAre(SimulatedHotKeyRegistrar::Registration{49, 0x80000, SystemGlobalShortcutService::hotKeyID}));
    // Still the single install from the first registration, after going from hot key to double tap
    // and back.
    EXPECT_EQ(hotKeys.installCalls(), 1);

    hotKeys.press(49, 0x80000);
    settle();
    EXPECT_EQ(runs, 1) << "the registered handler survives the changes";
}

TEST_F(SystemGlobalShortcutServiceTest, AShortcutThatCannotBeArmedLeavesTheOneArmedBeforeInForce) {
    using Outcome = ShortcutArming::Outcome;
    // Two modifier bits, so there is no single key to watch.
    const ShortcutDescriptor noModifierTap{.kind = ShortcutDescriptorKind::doubleTapModifier, .modifierFlagsRawValue = 0x120000};
    struct Case {
        const char* label;
        ShortcutDescriptor before;
        ShortcutDescriptor refused;
        int registerStatus;
        Outcome outcome;
    };
    // The refusal comes from the registrar in the first three rows. In the last the registrar
    // would accept, with status 0, but the service gives up before it would ask.
    const Case cases[] = {
        {"a hot key another program holds, after a hot key", commandShiftL, optionSpace, HotKeyRegistrar::takenStatus, Outcome::taken},
        {"a hot key another program holds, after a double tap", doubleTapOption, optionSpace, HotKeyRegistrar::takenStatus, Outcome::taken},
        {"a key the keyboard lacks", commandShiftL, optionSpace, -1, Outcome::unavailable},
        {"a double tap of no modifier", commandShiftL, noModifierTap, 0, Outcome::unavailable},
    };
    for (const auto& testCase : cases) {
        SimulatedHotKeyRegistrar registrar;
        SimulatedEventMonitors caseMonitors;
        const auto service = SystemGlobalShortcutService::create(testCase.before, {registrar, caseMonitors, trust, scheduler, log});
        int runs = 0;
        service->registerHandler(countingHandler(runs));
        // Attached after the first arming, so it counts the change made by the update and not the
        // one before.
        QSignalSpy armingChanges(service.get(), &GlobalShortcutService::armingChanged);

        registrar.registerStatus = testCase.registerStatus;
        service->update(testCase.refused);
        // The two getters part ways here: shortcut() gives what was asked for, while arming()
        // gives the outcome together with the shortcut that is still in force.
        EXPECT_EQ(service->shortcut(), testCase.refused) << testCase.label;
        EXPECT_EQ(service->arming(), (ShortcutArming{testCase.outcome, testCase.before})) << testCase.label;
        EXPECT_EQ(armingChanges.count(), 1) << testCase.label;
        // Tries the old shortcut. The rows that start from a hot key all start from commandShiftL,
        // so this one combination fits them.
        if (testCase.before.kind == ShortcutDescriptorKind::hotKey) {
            EXPECT_TRUE(registrar.press(37, 0x120000)) << testCase.label;
        } else {
            tapOptionOn(caseMonitors, 0.0, 0.1, false);
            tapOptionOn(caseMonitors, 0.2, 0.3, false);
        }
        settle();
        EXPECT_EQ(runs, 1) << testCase.label << ": the shortcut armed before still fires";
        // The cases share one scheduler. Retries left by a taken hot key are used up while this
        // case's registrar still exists.
        scheduler.runUntilIdle();
    }
}

TEST_F(SystemGlobalShortcutServiceTest, ATakenHotKeyTakesOverOnceTheOtherProgramLetsItGo) {
    const auto service = makeService(doubleTapOption);
    int runs = 0;
    service->registerHandler(countingHandler(runs));
    EXPECT_EQ(service->arming(), (ShortcutArming{ShortcutArming::Outcome::armed, doubleTapOption}));

    hotKeys.registerStatus = HotKeyRegistrar::takenStatus;
    service->update(optionSpace);
    // Both monitors stay while the hot key is refused, so the double tap goes on working in the
    // meantime.
    EXPECT_EQ(monitors.monitors().size(), 2u);
    hotKeys.registerStatus = 0;
    // One interval is enough: the first retry finds the combination free, arms it and removes the
    // monitors.
    scheduler.advance(SystemGlobalShortcutService::hotKeyRetryInterval);
    EXPECT_EQ(service->arming(), (ShortcutArming{ShortcutArming::Outcome::armed, optionSpace}));
    EXPECT_TRUE(monitors.monitors().empty()) << "the double tap gave way";
    // These taps reach no monitor any more. Had the double tap stayed armed, the count below would
    // be 2 and not 1.
    tapOption(1.0, 1.1, false);
    tapOption(1.2, 1.3, false);
    ASSERT_TRUE(hotKeys.press(49, 0x80000));
    settle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(log.messages().back(), "Detected hot key shortcut Alt+Space.");

    service->unregister();
    // Unregistering also resets the reported state to its default, with no shortcut left in force.
    EXPECT_EQ(service->arming(), ShortcutArming{});
}

TEST_F(SystemGlobalShortcutServiceTest, HalfADoubleTapDoesNotSurviveAChangeOfShortcut) {
    const auto service = makeService(doubleTapOption);
    int runs = 0;
    service->registerHandler(countingHandler(runs));
    tapOption(0.0, 0.1, false);
    // This watches the same key but is not equal to the default shortcut; an equal one would be
    // ignored. The rearming discards the first tap, so the tap at 0.2 counts as a first one again.
    service->update({.kind = ShortcutDescriptorKind::doubleTapModifier, .modifierFlagsRawValue = 0x80000});
    tapOption(0.2, 0.3, false);
    settle();
    EXPECT_EQ(runs, 0);
}

TEST_F(SystemGlobalShortcutServiceTest, GlobalEventsQueuedBeforeADisarmAreDropped) {
    const auto service = makeService(doubleTapOption);
    int runs = 0;
    service->registerHandler(countingHandler(runs));
    tapOption(0.0, 0.1);
    tapOption(0.2, 0.3);
    // The four global events are still queued, and together they make a full double tap. The
    // update removes the monitors before the queue runs, so the events are dropped although a
    // handler is still registered.
    service->update(commandShiftL);
    settle();
    EXPECT_EQ(runs, 0);
}

TEST_F(SystemGlobalShortcutServiceTest, ReleasingTheServiceDisarmsIt) {
    auto hotKeyService = makeService(commandShiftL);
    auto tapService = makeService(doubleTapOption);
    int runs = 0;
    hotKeyService->registerHandler(countingHandler(runs));
    tapService->registerHandler(countingHandler(runs));
    // The test holds the last reference, so this destroys the service. If its callbacks or tasks
    // kept it alive, the grab and the monitors would remain.
    hotKeyService.reset();
    tapService.reset();
    EXPECT_TRUE(hotKeys.registrations().empty());
    EXPECT_FALSE(hotKeys.hasPressedHandler());
    EXPECT_TRUE(monitors.monitors().empty());
}

TEST(NoopGlobalShortcutService, KeepsWhatItIsGiven) {
    NoopGlobalShortcutService service(ShortcutDescriptor::defaultShortcut());
    service.registerHandler([]() -> QCoro::Task<void> { co_return; });
    service.update(commandShiftL);
    EXPECT_EQ(service.shortcut(), commandShiftL);
    service.unregister();
    // Unregistering does not take the shortcut back: the value given to update() stays, not the
    // one from construction.
    EXPECT_EQ(service.shortcut(), commandShiftL);
}

}  // namespace
}  // namespace mirvel
