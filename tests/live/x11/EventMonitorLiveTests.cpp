/*
 * Sends faked key presses and clicks to a running X11 desktop and checks what the event monitors
 * report: whether a press is a key-down or a modifier change, which flags it carries, and whether
 * it reaches the local or the global handlers. The handlers append to vectors while the Qt event
 * loop runs, so a test sends input, runs the loop until enough events are in, and then compares.
 * In the tests of own hot keys, registrar and monitors share one grabs object, which is how a
 * taken press comes to count as local. Where a grab or the focus changes midway, the loop first
 * handles the keys sent before.
 */
#include "LiveDesktop.h"

#include <QWidget>
#include <QWindow>

#include "platform/KeyboardEvents.h"
#include "platform/linux/x11/X11EventMonitors.h"
#include "platform/linux/x11/X11HotKeyRegistrar.h"
#include "platform/linux/x11/X11KeyGrabs.h"
#include "platform/simulated/RecordingLog.h"
#include "platform/simulated/SimulatedAccessibility.h"
#include "runtime/QtScheduler.h"
#include "shortcut/SystemGlobalShortcutService.h"

#include <gtest/gtest.h>

// After the test framework: X.h defines macros (None) that clash with its names.
#include "platform/linux/x11/X11Connection.h"

#include <ostream>
#include <vector>

namespace mirvel {
namespace {

using testing::runEventsFor;
using testing::runEventsUntil;

// Virtual key codes as the events report them, not the X keycodes that keyCodeOf and pressKeyCode
// work with. Zero is a real key here, so an unknown key needs its own value,
// unmappedVirtualKeyCode.
constexpr std::uint16_t keyA = 0;
constexpr std::uint16_t keyB = 11;
constexpr std::uint16_t keyJ = 38;
constexpr std::uint16_t keyK = 40;

// The part of an event that a test can predict exactly. Timestamp and window are left out and
// checked separately where they matter; the defaulted equality lets whole vectors be compared in
// one expectation.
struct Seen {
    InputEventType type;
    std::uint16_t keyCode;
    std::uint64_t flags;
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Seen;
// without it a failed comparison would print raw bytes. The stream is set back to decimal because
// std::hex sticks, and the key code of the next element would otherwise come out in hexadecimal.
void PrintTo(const Seen& seen, std::ostream* out) {
    *out << "{type " << static_cast<int>(seen.type) << ", key " << seen.keyCode << ", flags 0x" << std::hex
         << seen.flags << std::dec << "}";
}

class EventMonitorLive : public ::testing::Test {
protected:
    // Runs before the first fixture object is built, so the application already exists when the
    // monitors are constructed as members.
    static void SetUpTestSuite() { testing::ensureApplication(); }

    // The handler keeps a reference to the vector, not a copy, so the vector has to exist for as
    // long as the event loop may still deliver events to that monitor.
    EventMonitors::Handler recordInto(std::vector<InputEvent>& events) {
        return [&events](const InputEvent& event) { events.push_back(event); };
    }

    // Keeps the order of arrival, so comparing the result checks the sequence as well as the
    // contents.
    static std::vector<Seen> seen(const std::vector<InputEvent>& events) {
        std::vector<Seen> result;
        for (const auto& event : events) result.push_back({event.type, event.keyCode, event.modifierFlags});
        return result;
    }

    // Declared before the monitors because members are initialised in declaration order and the
    // monitors are built from it. A test that passes the same object to a registrar lets the
    // monitors know which combinations are taken.
    std::shared_ptr<X11KeyGrabs> ownGrabs_ = std::make_shared<X11KeyGrabs>();
    X11EventMonitors monitors_{ownGrabs_};
    testing::FakeInput input_;
};

TEST_F(EventMonitorLive, ModifiersGiveFlagsChangedEventsAndOtherKeysKeyDowns) {
    std::vector<InputEvent> events;
    ASSERT_TRUE(monitors_.addGlobalMonitor(inputEventMask::keysAndFlags, recordInto(events)));

    // The two modifiers overlap on purpose: Alt goes up while Shift is still down, so the flags
    // must pass through option, option with shift, shift alone and then none.
    input_.press("Alt_L");
    input_.tap({"a"});
    input_.press("Shift_R");
    input_.release("Alt_L");
    input_.release("Shift_R");
    input_.tap({"Caps_Lock"});
    input_.tap({"Caps_Lock"});
    input_.tap({"Menu"});

    // A modifier reports both its press and its release, an ordinary key just its press, which
    // makes ten events. Each tap of Caps Lock gives two with the same flags: the first tap sets
    // the flag on the way down and keeps it on release, the second clears it on the way down.
    const std::vector<Seen> expected{
        {InputEventType::flagsChanged, virtual_key::option, modifierFlags::option},
        {InputEventType::keyDown, keyA, modifierFlags::option},
        {InputEventType::flagsChanged, virtual_key::rightShift, modifierFlags::option | modifierFlags::shift},
        {InputEventType::flagsChanged, virtual_key::option, modifierFlags::shift},
        {InputEventType::flagsChanged, virtual_key::rightShift, 0},
        {InputEventType::flagsChanged, 57, modifierFlags::capsLock},
        {InputEventType::flagsChanged, 57, modifierFlags::capsLock},
        {InputEventType::flagsChanged, 57, 0},
        {InputEventType::flagsChanged, 57, 0},
        {InputEventType::keyDown, unmappedVirtualKeyCode, 0},
    };
    // Expected rather than asserted, so that after a timeout the comparison below still runs and
    // shows which events did arrive.
    EXPECT_TRUE(runEventsUntil([&] { return events.size() >= expected.size(); }));
    EXPECT_EQ(seen(events), expected);
    // Starts at 1 because each event is compared with the one before it. Equal timestamps are
    // allowed, since two events can fall within the same clock tick.
    for (std::size_t index = 1; index < events.size(); ++index) {
        EXPECT_GE(events[index].timestamp, events[index - 1].timestamp);
        EXPECT_EQ(events[index].windowId, std::nullopt);
    }
}

// AltGr, Mode_switch, Hyper and Num Lock have no virtual key code, and the modifier map names
// each of them: they go down and up as modifiers that change no flag, never as key-downs.
TEST_F(EventMonitorLive, EveryKeyTheModifierMapNamesIsAModifier) {
    std::vector<InputEvent> events;
    ASSERT_TRUE(monitors_.addGlobalMonitor(inputEventMask::keysAndFlags, recordInto(events)));
    // Num Lock twice, to leave it as it was.
    const std::vector<const char*> modifiersWithoutFlags{"ISO_Level3_Shift", "Mode_switch", "Hyper_L", "Num_Lock",
                                                         "Num_Lock"};

    // Shift stays down throughout, so a key that wrongly cleared or replaced the flags would show
    // up; with no modifier held, the flags would be 0 either way.
    input_.press("Shift_L");
    for (const char* name : modifiersWithoutFlags) input_.tap({name});
    input_.press("ISO_Level3_Shift");
    input_.tap({"a"});
    input_.release("ISO_Level3_Shift");
    input_.release("Shift_L");

    std::vector<Seen> expected{{InputEventType::flagsChanged, virtual_key::shift, modifierFlags::shift}};
    // Five taps with a press and a release each give ten identical events. With Shift going down
    // before them and the four events after them, the total is 15.
    for (std::size_t index = 0; index < 2 * modifiersWithoutFlags.size(); ++index)
        expected.push_back({InputEventType::flagsChanged, unmappedVirtualKeyCode, modifierFlags::shift});
    expected.push_back({InputEventType::flagsChanged, unmappedVirtualKeyCode, modifierFlags::shift});
    expected.push_back({InputEventType::keyDown, keyA, modifierFlags::shift});
    expected.push_back({InputEventType::flagsChanged, unmappedVirtualKeyCode, modifierFlags::shift});
    expected.push_back({InputEventType::flagsChanged, virtual_key::shift, 0});
    EXPECT_TRUE(runEventsUntil([&] { return events.size() >= expected.size(); }));
    // The wait above ends as soon as enough events are in. Running on a little longer lets a
    // surplus event arrive, so that the comparison fails on it.
    runEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(seen(events), expected);
}

// A layout that moves AltGr to another key: that key is a modifier from then on, and the key
// it left is one no longer.
TEST_F(EventMonitorLive, AModifierMovedToAnotherKeyIsAModifierThereAndNoLongerWhereItWas) {
    std::vector<InputEvent> events;
    ASSERT_TRUE(monitors_.addGlobalMonitor(inputEventMask::keysAndFlags, recordInto(events)));
    // Has to be looked up before the move, because afterwards the name leads to the spare key.
    const unsigned int formerKey = input_.keyCodeOf("ISO_Level3_Shift");
    unsigned int spareKey = 0;
    input_.moveModifierToSpareKey("ISO_Level3_Shift", spareKey);
    // The key starts as 0 and is filled in by the move; if it is still 0 there is no key to press,
    // and the test stops here.
    ASSERT_NE(spareKey, 0u);

    // Pressed by keycode, since the key that was left can no longer be reached by the modifier's
    // name. The spare key gives two modifier events, the former key one key-down and nothing on
    // release: three in all.
    for (const unsigned int key : {spareKey, formerKey}) {
        input_.pressKeyCode(key, true);
        input_.pressKeyCode(key, false);
    }

    const std::vector<Seen> expected{
        {InputEventType::flagsChanged, unmappedVirtualKeyCode, 0},
        {InputEventType::flagsChanged, unmappedVirtualKeyCode, 0},
        {InputEventType::keyDown, unmappedVirtualKeyCode, 0},
    };
    EXPECT_TRUE(runEventsUntil([&] { return events.size() >= expected.size(); }));
    runEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(seen(events), expected);
}

// A layout set anew is followed: with AltGr put on Caps Lock, a key the modifier map does not
// name, that key is a modifier without a flag; with Caps Lock taken off its key, a plain key.
TEST_F(EventMonitorLive, TheKeysOfALayoutSetAnewAreReadByIt) {
    std::vector<InputEvent> events;
    ASSERT_TRUE(monitors_.addGlobalMonitor(inputEventMask::keysAndFlags, recordInto(events)));
    // Taken once, before the options change: the second case removes Caps Lock from this key, and
    // a lookup by name would then no longer find it.
    const unsigned int capsLockKey = input_.keyCodeOf("Caps_Lock");
    const Seen modifierWithoutFlag{InputEventType::flagsChanged, unmappedVirtualKeyCode, 0};
    // The number of events itself tells the two outcomes apart: press and release for a modifier,
    // the press alone for a plain key.
    const std::pair<QString, std::vector<Seen>> cases[] = {
        {"lv3:caps_switch", {modifierWithoutFlag, modifierWithoutFlag}},
        {"caps:none", {{InputEventType::keyDown, unmappedVirtualKeyCode, 0}}},
    };
    for (const auto& [options, expected] : cases) {
        SCOPED_TRACE(options.toStdString());
        // Drops what the previous case recorded; otherwise its events would already satisfy the
        // wait below and end it too early.
        events.clear();
        input_.setLayoutOptions(options);
        input_.pressKeyCode(capsLockKey, true);
        input_.pressKeyCode(capsLockKey, false);
        EXPECT_TRUE(runEventsUntil([&] { return events.size() >= expected.size(); }));
        runEventsFor(std::chrono::milliseconds(100));
        EXPECT_EQ(seen(events), expected);
    }
}

// A press that one of Mirvel's own hot keys takes, in any lock state, goes to Mirvel, as does
// every key pressed while its key is held; the same key with other modifiers, or once the hot
// key has moved to another combination, goes to the focused application.
TEST_F(EventMonitorLive, KeysThatAnOwnHotKeyTakesGoToTheLocalSide) {
    // Built on the grabs object that the monitors hold. With one of its own, the hot key would
    // still fire, but the monitors could not tell that its presses belong to Mirvel.
    X11HotKeyRegistrar hotKeys(ownGrabs_);
    int hotKeyPresses = 0;
    hotKeys.installPressedHandler([&](HotKeyID) { ++hotKeyPresses; });
    constexpr HotKeyID shortcutId{0x4d52564c, 1};
    ASSERT_EQ(hotKeys.registerHotKey(keyK, modifierFlags::option | modifierFlags::shift, shortcutId), 0);
    std::vector<InputEvent> local;
    std::vector<InputEvent> global;
    // Both monitors ask for key-downs alone, so the modifier and lock key taps below add nothing
    // to the counts that the waits rely on.
    ASSERT_TRUE(monitors_.addLocalMonitor(eventMask(InputEventType::keyDown), recordInto(local)));
    ASSERT_TRUE(monitors_.addGlobalMonitor(eventMask(InputEventType::keyDown), recordInto(global)));

    input_.tap({"Alt_L", "Shift_L", "k"});
    // Both locks are on for the next press of the hot key and are switched off again after it.
    // Caps Lock appears in that event's flags, Num Lock does not.
    input_.tap({"Caps_Lock"});
    input_.tap({"Num_Lock"});
    input_.tap({"Alt_L", "Shift_L", "k"});
    input_.tap({"Caps_Lock"});
    input_.tap({"Num_Lock"});
    input_.tap({"Alt_L", "k"});
    // Pressed and released one by one so that b falls while k is still down. That b is local,
    // whereas the b after the releases is global although it is the same key.
    input_.press("Alt_L");
    input_.press("Shift_L");
    input_.press("k");
    input_.tap({"b"});
    input_.release("k");
    input_.release("Shift_L");
    input_.release("Alt_L");
    input_.tap({"b"});
    // Each change of the hot key waits for the keys before it: the monitors ask where a key
    // goes as they handle it.
    ASSERT_TRUE(runEventsUntil([&] { return local.size() + global.size() >= 6; }));
    // Using the same id again replaces the combination, so from here on Option-Shift-K is an
    // ordinary key press. A status of 0 means the grab succeeded.
    ASSERT_EQ(hotKeys.registerHotKey(keyJ, modifierFlags::control | modifierFlags::option, shortcutId), 0);
    input_.tap({"Alt_L", "Shift_L", "k"});
    input_.tap({"Control_L", "Alt_L", "j"});
    // Two more key-downs, K to the global side and J to the local one, bring the total from 6 to
    // 8. The fourth hot key press is awaited too, because the registrar reports it separately from
    // the monitors and the hot key is given up right after.
    ASSERT_TRUE(runEventsUntil([&] { return local.size() + global.size() >= 8 && hotKeyPresses == 4; }));
    hotKeys.unregisterHotKey(shortcutId);
    input_.tap({"Control_L", "Alt_L", "j"});

    // The last J is global now that nothing takes it, which makes five local and four global
    // events.
    ASSERT_TRUE(runEventsUntil([&] { return local.size() + global.size() >= 9; }));
    runEventsFor(std::chrono::milliseconds(100));
    const std::vector<Seen> expectedLocal{
        {InputEventType::keyDown, keyK, modifierFlags::option | modifierFlags::shift},
        {InputEventType::keyDown, keyK, modifierFlags::option | modifierFlags::shift | modifierFlags::capsLock},
        {InputEventType::keyDown, keyK, modifierFlags::option | modifierFlags::shift},
        {InputEventType::keyDown, keyB, modifierFlags::option | modifierFlags::shift},
        {InputEventType::keyDown, keyJ, modifierFlags::control | modifierFlags::option},
    };
    const std::vector<Seen> expectedGlobal{
        {InputEventType::keyDown, keyK, modifierFlags::option},
        {InputEventType::keyDown, keyB, 0},
        {InputEventType::keyDown, keyK, modifierFlags::option | modifierFlags::shift},
        {InputEventType::keyDown, keyJ, modifierFlags::control | modifierFlags::option},
    };
    EXPECT_EQ(seen(local), expectedLocal);
    EXPECT_EQ(seen(global), expectedGlobal);
    // Opened just to learn the root window, which a press taken by a hot key carries as its window
    // even though no Mirvel window has the focus.
    const X11Connection display;
    for (const auto& event : local) EXPECT_EQ(event.windowId, display.root());
    // Three presses of K and one of J. The b typed while k was held is local but is no hot key
    // press, and the J after unregistering does not count.
    EXPECT_EQ(hotKeyPresses, 4);
}

// A keyboard mapping change that moves the hot key's symbol to another key moves the grab with
// it: the press of the new key goes to Mirvel, that of the key it left to the focused application.
TEST_F(EventMonitorLive, AnOwnHotKeyFollowsItsSymbolToAnotherKey) {
    X11HotKeyRegistrar hotKeys(ownGrabs_);
    ASSERT_EQ(hotKeys.registerHotKey(keyK, modifierFlags::option | modifierFlags::shift, {0x4d52564c, 1}), 0);
    // Read before the symbol moves, since afterwards "k" leads to the spare key.
    const unsigned int formerKey = input_.keyCodeOf("k");
    unsigned int spareKey = 0;
    input_.moveSymbolToSpareKey("k", spareKey);
    ASSERT_NE(spareKey, 0u);
    // The registrar grabs the new key once it has heard of the change.
    runEventsFor(std::chrono::milliseconds(200));
    std::vector<InputEvent> local;
    std::vector<InputEvent> global;
    ASSERT_TRUE(monitors_.addLocalMonitor(eventMask(InputEventType::keyDown), recordInto(local)));
    ASSERT_TRUE(monitors_.addGlobalMonitor(eventMask(InputEventType::keyDown), recordInto(global)));

    input_.press("Alt_L");
    input_.press("Shift_L");
    // Both keys are pressed under the same held modifiers, so the key alone decides which side
    // each press goes to.
    for (const unsigned int key : {spareKey, formerKey}) {
        input_.pressKeyCode(key, true);
        input_.pressKeyCode(key, false);
    }
    input_.release("Shift_L");
    input_.release("Alt_L");

    ASSERT_TRUE(runEventsUntil([&] { return local.size() + global.size() >= 2; }));
    runEventsFor(std::chrono::milliseconds(100));
    constexpr std::uint64_t optionShift = modifierFlags::option | modifierFlags::shift;
    // The spare key reports the code of K because it now carries that symbol, while the key that
    // lost it has no virtual code left.
    EXPECT_EQ(seen(local), (std::vector<Seen>{{InputEventType::keyDown, keyK, optionShift}}));
    EXPECT_EQ(seen(global), (std::vector<Seen>{{InputEventType::keyDown, unmappedVirtualKeyCode, optionShift}}));
}

TEST_F(EventMonitorLive, RemovedMonitorHearsNothingMoreAndMasksFilter) {
    std::vector<InputEvent> keys;
    std::vector<InputEvent> clicks;
    const auto keyMonitor = monitors_.addGlobalMonitor(inputEventMask::keysAndFlags, recordInto(keys));
    ASSERT_TRUE(monitors_.addGlobalMonitor(inputEventMask::mouseDown, recordInto(clicks)));

    input_.tap({"b"});
    ASSERT_TRUE(runEventsUntil([&] { return keys.size() == 1; }));
    monitors_.removeMonitor(*keyMonitor);
    // Removing the same monitor a second time must do no harm, neither to the process nor to the
    // click monitor that is still registered.
    monitors_.removeMonitor(*keyMonitor);
    input_.tap({"b"});
    // Sent after the second b, so its arrival is a sign that the key has gone by as well. The
    // click monitor has meanwhile ignored both keys, and its count goes from 0 to 1.
    input_.click(1200, 700, 1);
    ASSERT_TRUE(runEventsUntil([&] { return clicks.size() == 1; }));
    runEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(EventMonitorLive, ClickOnMirvelsOwnWindowIsLocalAndElsewhereGlobal) {
    QWidget panel;
    panel.setGeometry(100, 100, 200, 200);
    panel.show();
    // The window handle is null until the native window is created, so it is tested before use. A
    // click sent before the panel is exposed could land on whatever lies beneath it.
    ASSERT_TRUE(runEventsUntil([&] { return panel.windowHandle() && panel.windowHandle()->isExposed(); }));
    runEventsFor(std::chrono::milliseconds(100));

    std::vector<InputEvent> local;
    std::vector<InputEvent> global;
    ASSERT_TRUE(monitors_.addLocalMonitor(inputEventMask::mouseDown, recordInto(local)));
    ASSERT_TRUE(monitors_.addGlobalMonitor(inputEventMask::mouseDown, recordInto(global)));

    // Raw events carry no position: each click is placed by where the pointer is when it is
    // handled, so the pointer stays until then.
    input_.click(150, 150, 1);
    ASSERT_TRUE(runEventsUntil([&] { return local.size() + global.size() == 1; }));
    // Well outside the panel, which spans 100 to 299 on both axes. Button 3 is the right button
    // and button 2 the middle one, reported as "other"; button 4 is a wheel step in X11 and must
    // add no event, so the total stops at 3.
    input_.click(900, 600, 3);
    input_.click(900, 600, 2);
    input_.click(900, 600, 4);
    ASSERT_TRUE(runEventsUntil([&] { return local.size() + global.size() >= 3; }));
    runEventsFor(std::chrono::milliseconds(100));

    ASSERT_EQ(local.size(), 1u);
    EXPECT_EQ(local[0].type, InputEventType::leftMouseDown);
    // The window is the native X11 id of the widget, which lets a receiver tell which of Mirvel's
    // windows was clicked.
    EXPECT_EQ(local[0].windowId, static_cast<std::uintptr_t>(panel.winId()));
    ASSERT_EQ(global.size(), 2u);
    EXPECT_EQ(global[0].type, InputEventType::rightMouseDown);
    EXPECT_EQ(global[1].type, InputEventType::otherMouseDown);
    EXPECT_EQ(global[0].windowId, std::nullopt);
}

TEST_F(EventMonitorLive, KeysGoToTheLocalSideWhileAMirvelWindowHasTheFocus) {
    std::vector<InputEvent> local;
    std::vector<InputEvent> global;
    ASSERT_TRUE(monitors_.addLocalMonitor(inputEventMask::keysAndFlags, recordInto(local)));
    ASSERT_TRUE(monitors_.addGlobalMonitor(inputEventMask::keysAndFlags, recordInto(global)));
    {
        // Lives in its own block so that it is destroyed, and gives up the focus, before the
        // second b is typed.
        QWidget settings;
        settings.setGeometry(300, 300, 200, 100);
        settings.show();
        settings.activateWindow();
        ASSERT_TRUE(runEventsUntil([&] { return settings.isActiveWindow(); }));

        input_.tap({"b"});
        ASSERT_TRUE(runEventsUntil([&] { return !local.empty(); }));
        EXPECT_EQ(local[0].keyCode, 11);
        EXPECT_EQ(local[0].windowId, static_cast<std::uintptr_t>(settings.winId()));
    }
    // Time for the desktop to take the focus away from the destroyed window; a key sent at once
    // might still be counted as local.
    runEventsFor(std::chrono::milliseconds(100));
    input_.tap({"b"});
    ASSERT_TRUE(runEventsUntil([&] { return !global.empty(); }));
    EXPECT_EQ(local.size(), 1u);
    EXPECT_EQ(global.size(), 1u);
}

TEST_F(EventMonitorLive, DoubleTapOfOptionFiresTheShortcutThroughTheLiveMonitors) {
    X11HotKeyRegistrar hotKeys;
    SimulatedAccessibilityTrust trust;
    QtScheduler scheduler;
    RecordingLog log;
    // The objects handed over are declared before the service, so they are destroyed after it.
    auto service = SystemGlobalShortcutService::create(
        ShortcutDescriptor::defaultShortcut(), {hotKeys, monitors_, trust, scheduler, log});
    int fired = 0;
    // The co_return makes the lambda a coroutine, as its return type requires. It never suspends,
    // so the count goes up as soon as the handler is run.
    service->registerHandler([&fired]() -> QCoro::Task<void> {
        ++fired;
        co_return;
    });

    // One tap on each side: the left and the right Option key count as the same modifier for the
    // double tap.
    input_.tap({"Alt_L"});
    input_.tap({"Alt_R"});
    EXPECT_TRUE(runEventsUntil([&] { return fired == 1; }));

    // A key typed between the taps breaks the sequence.
    input_.tap({"Alt_L"});
    input_.tap({"x"});
    input_.tap({"Alt_L"});
    // That nothing fires cannot be awaited, so the loop runs for a fixed time before the count is
    // checked to be still 1.
    runEventsFor(std::chrono::milliseconds(400));
    EXPECT_EQ(fired, 1);
    // Ends the registration while the counter that the handler refers to still exists.
    service->unregister();
}

}  // namespace
}  // namespace mirvel
