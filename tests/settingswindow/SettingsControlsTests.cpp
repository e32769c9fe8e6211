/*
 * Exercises the menu, the window-level helper and the shortcut recorder field directly on real
 * widgets, without the settings view or its model. The menu tests turn a small enum into a plan,
 * apply it and read back what the widget shows. The recorder tests share a window in which the
 * field competes with a neighbour for focus and with a window shortcut for keys. Recorded
 * shortcuts arrive through a callback that appends them to a list, so a test can check both their
 * values and how many there were.
 */
#include "settingswindow/SettingsMenu.h"
#include "settingswindow/SettingsWindowLevelAccessor.h"
#include "settingswindow/ShortcutRecorderField.h"

#include <QApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

enum class Fruit { apple, pear, plum };

// The selection is given as a value and the plan turns it into a position in this list, so
// Fruit::pear becomes index 1. Keep the order of the options, because the tests check indexes as
// well as titles.
SettingsMenuPlan<Fruit> fruitMenu(Fruit selection, bool showsTitle = true, int width = 188) {
    return SettingsMenuPlan<Fruit>::make(width, {{Fruit::apple, "Apple"}, {Fruit::pear, "Pear"}, {Fruit::plum, "Plum"}}, selection,
                                         showsTitle);
}

TEST(SettingsMenu, ShowsThePlanAndTellsEveryChoiceButNeverItsOwnUpdates) {
    SettingsMenu menu;
    QSignalSpy chosen(&menu, &SettingsMenu::activated);
    menu.apply(fruitMenu(Fruit::pear));
    EXPECT_EQ(menu.count(), 3);
    EXPECT_EQ(menu.currentIndex(), 1);
    EXPECT_EQ(menu.shownTitle(), "Pear");
    EXPECT_EQ(menu.width(), 188);
    // Moves the selection from index 1 to 2 by plan alone. The spy must stay at zero, otherwise
    // code that stores each activation would also react to the menu's own refresh.
    menu.apply(fruitMenu(Fruit::plum));
    EXPECT_EQ(chosen.count(), 0);

    // Choosing the entry already chosen is a choice too.
    emit menu.activated(2);
    EXPECT_EQ(chosen.count(), 1);

    menu.apply(fruitMenu(Fruit::apple, false, 34));
    EXPECT_EQ(menu.width(), 34);
    EXPECT_EQ(menu.currentIndex(), 0);
    EXPECT_EQ(menu.shownTitle(), "") << "only the arrow shows";

    // A plan with neither options nor a selection has to empty a menu that was filled before, with
    // index -1 rather than the old index 0.
    menu.apply(SettingsMenuPlan<Fruit>{.width = 188});
    EXPECT_EQ(menu.count(), 0);
    EXPECT_EQ(menu.currentIndex(), -1);
    EXPECT_EQ(menu.shownTitle(), "");
}

TEST(SettingsMenu, ADisabledPlanDisablesTheMenu) {
    SettingsMenu menu;
    auto plan = fruitMenu(Fruit::pear);
    plan.isEnabled = false;
    menu.apply(plan);
    EXPECT_FALSE(menu.isEnabled());
    EXPECT_EQ(menu.shownTitle(), "Pear") << "it still shows the stored value";
}

TEST(SettingsWindowLevel, AWindowKeptAboveOthersIsPutBackAndANormalOneLeftAlone) {
    QWidget floating(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    // The helper receives a child widget, yet the flags that change belong to the window
    // containing it.
    auto* content = new QWidget(&floating);
    // The window is shown first because Qt hides a window when its flags are changed. The
    // visibility check below therefore proves that it was shown again afterwards.
    floating.show();
    keepAtNormalWindowLevel(content);
    EXPECT_FALSE(floating.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(floating.isVisible());

    QWidget normal(nullptr, Qt::Window);
    auto* other = new QWidget(&normal);
    const Qt::WindowFlags before = normal.windowFlags();
    keepAtNormalWindowLevel(other);
    EXPECT_EQ(normal.windowFlags(), before);
}

// A window holding the recorder field beside another control, with a window shortcut that a
// recording must not trigger.
struct RecorderWindow {
    QWidget window;
    ShortcutRecorderField* field = new ShortcutRecorderField;
    QLineEdit* neighbour = new QLineEdit;
    std::vector<ShortcutDescriptor> recorded;
    int quitShortcutFired = 0;

    // The field and the neighbour are created without a parent. Adding them to a layout installed
    // on the window makes the window their owner, so the raw pointers need no delete.
    RecorderWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(neighbour);
        field->setFixedSize(170, 28);
        field->setOnShortcutChange([this](const ShortcutDescriptor& shortcut) { recorded.push_back(shortcut); });
        auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &window);
        QObject::connect(quit, &QShortcut::activated, [this] { ++quitShortcutFired; });
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        // Focus starts on the neighbour, so a field that has the focus after a click got it from
        // that click.
        neighbour->setFocus();
    }

    void click() { QTest::mouseClick(field, Qt::LeftButton); }
};

TEST(ShortcutRecorderField, AClickRecordsAndTheKeysNeverReachTheWindowsShortcuts) {
    RecorderWindow setup;
    EXPECT_EQ(setup.field->text(), "Double-tap Alt");
    EXPECT_EQ(setup.field->placeholderText(), "Click to record");
    setup.click();
    EXPECT_TRUE(setup.field->recorder().isRecording());
    EXPECT_TRUE(setup.field->hasFocus());
    EXPECT_EQ(setup.field->text(), "Press shortcut or double-tap");

    // Ctrl+Q is the very combination of the window's QShortcut. The counter staying at zero shows
    // that the field took the key before the shortcut could fire.
    QTest::keyClick(setup.field, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(setup.quitShortcutFired, 0);
    ASSERT_EQ(setup.recorded.size(), 1u);
    EXPECT_EQ(setup.recorded[0].displayText(), "Ctrl+Q");
    EXPECT_FALSE(setup.field->recorder().isRecording());
    EXPECT_FALSE(setup.field->hasFocus()) << "a recorded shortcut gives up the focus";
    EXPECT_EQ(setup.field->text(), "Ctrl+Q");
}

TEST(ShortcutRecorderField, TabIsRecordedNotFollowedWhileRecording) {
    RecorderWindow setup;
    setup.click();
    QTest::keyClick(setup.field, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(setup.recorded.size(), 1u);
    EXPECT_EQ(setup.recorded[0].displayText(), "Ctrl+Tab");
}

TEST(ShortcutRecorderField, EscapeOrLosingTheFocusEndsTheRecordingUnchanged) {
    RecorderWindow setup;
    setup.click();
    QTest::keyClick(setup.field, Qt::Key_Escape);
    EXPECT_FALSE(setup.field->recorder().isRecording());
    EXPECT_EQ(setup.field->text(), "Double-tap Alt");

    setup.click();
    setup.neighbour->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(setup.field->recorder().isRecording());
    EXPECT_EQ(setup.field->text(), "Double-tap Alt");
    EXPECT_TRUE(setup.recorded.empty());
}

TEST(ShortcutRecorderField, ADoubleTapOfAltIsReadFromThePressesAndReleases) {
    RecorderWindow setup;
    // Starts from a different shortcut, since the default already reads "Double-tap Alt" and the
    // last check would otherwise pass without any recording.
    setup.field->setShortcut(*ShortcutDescriptor::fromJson(json::Json::parse(R"({"kind":"hotKey","keyCode":37,"modifierFlagsRawValue":1179648})")));
    setup.click();
    // The timestamps are set by hand, so the result does not depend on how fast the test runs. Alt
    // is held for 80 ms, released for 120 ms, then held for 100 ms. Each event carries the
    // modifiers in force just before it: none on a press, Alt on a release.
    for (const auto& [type, milliseconds] : {std::pair{QEvent::KeyPress, 1000}, {QEvent::KeyRelease, 1080}, {QEvent::KeyPress, 1200}, {QEvent::KeyRelease, 1300}}) {
        QKeyEvent event(type, Qt::Key_Alt, type == QEvent::KeyPress ? Qt::NoModifier : Qt::AltModifier);
        event.setTimestamp(static_cast<ulong>(milliseconds));
        QApplication::sendEvent(setup.field, &event);
    }
    ASSERT_EQ(setup.recorded.size(), 1u);
    EXPECT_EQ(setup.recorded[0], ShortcutDescriptor::defaultShortcut());
    EXPECT_EQ(setup.field->text(), "Double-tap Alt");
}

TEST(ShortcutRecorderField, KeyboardFocusAloneStartsNoRecording) {
    RecorderWindow setup;
    setup.field->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(setup.field->recorder().isRecording());
    // Alt+K would be a recordable combination, so an empty list here means the field ignored it
    // for want of a click.
    QTest::keyClick(setup.field, Qt::Key_K, Qt::AltModifier);
    EXPECT_TRUE(setup.recorded.empty());
}

}  // namespace
}  // namespace mirvel
