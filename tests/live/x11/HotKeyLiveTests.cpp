/*
 * Registers hot keys with a running X11 server, sends faked key presses and checks which of them
 * reach the pressed handler. The fixture's handler appends each id to a vector while the event
 * loop runs, and the tests compare running totals against it. A second registrar plays another
 * client where a combination has to be taken already.
 */
#include "LiveDesktop.h"

#include "platform/InputEvent.h"
#include "platform/linux/x11/X11HotKeyRegistrar.h"

#include <gtest/gtest.h>

#include <vector>

namespace mirvel {
namespace {

using testing::FakeInput;
using testing::runEventsFor;
using testing::runEventsUntil;

constexpr std::uint32_t keyK = 40;
constexpr std::uint64_t optionShift = modifierFlags::option | modifierFlags::shift;
constexpr HotKeyID shortcutId{0x4d52564c, 1};

class HotKeyLive : public ::testing::Test {
protected:
    // Before the fixture's members: their socket notifiers need the application's event loop.
    static void SetUpTestSuite() { testing::ensureApplication(); }

    // Installed before a test registers anything, so no press can go unrecorded.
    void SetUp() override {
        registrar_.installPressedHandler([this](HotKeyID id) { presses_.push_back(id); });
    }

    // The count is the total since the start of the test. The wait ends at that many presses or
    // more and the size must then match exactly: with two presses in, asking for 1 returns false.
    // A surplus press that comes later goes unseen, so a test that cares runs the loop again.
    bool pressesReach(std::size_t count) {
        return runEventsUntil([&] { return presses_.size() >= count; }, std::chrono::seconds(2))
            && presses_.size() == count;
    }

    X11HotKeyRegistrar registrar_;
    FakeInput input_;
    std::vector<HotKeyID> presses_;
};

TEST_F(HotKeyLive, GrabbedCombinationFiresOncePerPressWhateverTheLockKeys) {
    ASSERT_EQ(registrar_.registerHotKey(keyK, optionShift, shortcutId), 0);

    input_.tap({"Alt_L", "Shift_L", "k"});
    EXPECT_TRUE(pressesReach(1));

    // X11 treats both locks as modifier bits, and a key grab matches its modifiers exactly. A grab
    // for the plain combination alone would miss the next press.
    input_.tap({"Caps_Lock"});
    input_.tap({"Num_Lock"});
    input_.tap({"Alt_L", "Shift_L", "k"});
    input_.tap({"Caps_Lock"});
    input_.tap({"Num_Lock"});
    EXPECT_TRUE(pressesReach(2));

    // Held long enough to repeat: still one press.
    input_.press("Alt_L");
    input_.press("Shift_L");
    input_.press("k");
    runEventsFor(std::chrono::milliseconds(900));
    input_.release("k");
    input_.release("Shift_L");
    input_.release("Alt_L");
    EXPECT_TRUE(pressesReach(3));
    // A repeat reported late would come after the wait above has ended, so the total is checked
    // once more.
    runEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(presses_.size(), 3u);
    for (const auto& id : presses_) EXPECT_EQ(id, shortcutId);
}

TEST_F(HotKeyLive, OtherModifiersOrAnUnregisteredKeyDoNotFire) {
    ASSERT_EQ(registrar_.registerHotKey(keyK, optionShift, shortcutId), 0);
    input_.tap({"Alt_L", "k"});
    // One modifier too many has to fail just like one too few in the tap before.
    input_.tap({"Control_L", "Alt_L", "Shift_L", "k"});
    registrar_.unregisterHotKey(shortcutId);
    input_.tap({"Alt_L", "Shift_L", "k"});
    // There is no event to wait for when nothing should fire, hence the fixed time.
    runEventsFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(presses_.empty());
}

TEST_F(HotKeyLive, CombinationThatAnotherClientHoldsIsRefusedWithBadAccess) {
    X11HotKeyRegistrar otherClient;
    std::vector<HotKeyID> otherPresses;
    otherClient.installPressedHandler([&](HotKeyID id) { otherPresses.push_back(id); });
    // Both registrars use the same id, so the refusal below comes from the combination and not
    // from the id.
    ASSERT_EQ(otherClient.registerHotKey(keyK, optionShift, shortcutId), 0);

    EXPECT_EQ(registrar_.registerHotKey(keyK, optionShift, shortcutId), HotKeyRegistrar::takenStatus);
    input_.tap({"Alt_L", "Shift_L", "k"});
    EXPECT_TRUE(runEventsUntil([&] { return otherPresses.size() == 1; }));
    EXPECT_TRUE(presses_.empty());

    // Once the other client lets go, the combination can be had.
    otherClient.unregisterHotKey(shortcutId);
    // Tried straight after the release, without running the event loop, so the grab must be gone
    // by the time unregistering returns.
    EXPECT_EQ(registrar_.registerHotKey(keyK, optionShift, shortcutId), 0);
    input_.tap({"Alt_L", "Shift_L", "k"});
    EXPECT_TRUE(pressesReach(1));
}

TEST_F(HotKeyLive, ReRegisteringAnIdReplacesItsCombination) {
    constexpr std::uint32_t keyJ = 38;
    ASSERT_EQ(registrar_.registerHotKey(keyK, optionShift, shortcutId), 0);
    ASSERT_EQ(registrar_.registerHotKey(keyJ, modifierFlags::control | modifierFlags::option, shortcutId), 0);
    input_.tap({"Alt_L", "Shift_L", "k"});
    input_.tap({"Control_L", "Alt_L", "j"});
    // Two combinations were tapped but one press is expected: the id belongs to J now, and K has
    // been let go.
    EXPECT_TRUE(pressesReach(1));
}

TEST_F(HotKeyLive, ACombinationThatIsRefusedLeavesTheEarlierOneOfItsIdInForce) {
    constexpr std::uint32_t keyJ = 38;
    constexpr std::uint64_t controlOption = modifierFlags::control | modifierFlags::option;
    X11HotKeyRegistrar otherClient;
    // Taken first, so that the later attempt to move the fixture's id to J is refused.
    ASSERT_EQ(otherClient.registerHotKey(keyJ, controlOption, shortcutId), 0);
    ASSERT_EQ(registrar_.registerHotKey(keyK, optionShift, shortcutId), 0);

    EXPECT_EQ(registrar_.registerHotKey(keyJ, controlOption, shortcutId), HotKeyRegistrar::takenStatus);
    // K must still fire. A registrar that gave up the old grab before trying the new one would
    // leave the id with no combination at all.
    input_.tap({"Alt_L", "Shift_L", "k"});
    EXPECT_TRUE(pressesReach(1));
}

TEST_F(HotKeyLive, CombinationFollowsItsKeyAfterAKeyboardMappingChange) {
    ASSERT_EQ(registrar_.registerHotKey(keyK, optionShift, shortcutId), 0);
    unsigned int spareKey = 0;
    input_.moveSymbolToSpareKey("k", spareKey);
    ASSERT_NE(spareKey, 0u);
    ASSERT_EQ(input_.keyCodeOf("k"), spareKey);
    // The registrar hears of the new mapping through the event loop and needs this time to move
    // its grab; a press sent at once could come too early.
    runEventsFor(std::chrono::milliseconds(200));

    input_.press("Alt_L");
    input_.press("Shift_L");
    // Pressed by keycode to make sure that it is the spare key, and not the one that used to carry
    // the symbol, that fires.
    input_.pressKeyCode(spareKey, true);
    input_.pressKeyCode(spareKey, false);
    input_.release("Shift_L");
    input_.release("Alt_L");
    EXPECT_TRUE(pressesReach(1));
}

}  // namespace
}  // namespace mirvel
