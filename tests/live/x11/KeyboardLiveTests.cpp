/*
 * Posts Command shortcuts through X11KeyboardEvents on a live X11 display and checks what reaches
 * another program. The tests that need a receiver start a helper editor, wait for its "ready"
 * line, post, and then poll the pasteboard or a file the editor writes while Qt events run.
 * FakeInput stands in for the physical keyboard, so that held modifiers and the key state read
 * back through isKeyDown can be tested too.
 */
#include "LiveDesktop.h"

#include "platform/linux/x11/X11KeyboardEvents.h"
#include "platform/linux/x11/X11Pasteboard.h"

#include <QDir>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using testing::HelperProcess;
using testing::runEventsUntil;

const QString editorWindow = QStringLiteral(MIRVEL_EDITOR_WINDOW);

// The modifier flags follow the state of Command itself: set from its press through the release of
// the key, and 0 on the last event, by which Command is up again.
std::vector<KeyEvent> commandShortcut(std::uint16_t keyCode) {
    return {{virtual_key::command, true, modifier_flag::command},
            {keyCode, true, modifier_flag::command},
            {keyCode, false, modifier_flag::command},
            {virtual_key::command, false, 0}};
}

class KeyboardLive : public ::testing::Test {
protected:
    // Runs once, before the first fixture is built, so the application exists by the time
    // keyboard_ is constructed.
    static void SetUpTestSuite() { testing::ensureApplication(); }

    // GoogleTest builds a new fixture for each test, so files of the same name from two tests do
    // not meet.
    testing::ScratchFolder scratch_;
    X11KeyboardEvents keyboard_;
};

TEST_F(KeyboardLive, CommandCCopiesAnEditorsSelectionAndCommandVPastesIntoIt) {
    const QString out = scratch_.path("text");
    HelperProcess editor(editorWindow, {"--text", "hello wide world", "--out", out});
    ASSERT_TRUE(editor.waitForLine("ready"));
    X11Pasteboard pasteboard;

    // Taken before the shortcut is posted: read afterwards, it could already include the copy, and
    // the wait would see no change.
    const auto before = pasteboard.changeCount();
    ASSERT_TRUE(keyboard_.post(commandShortcut(virtual_key::c)));
    ASSERT_TRUE(runEventsUntil([&] { return pasteboard.changeCount() != before; }));
    EXPECT_EQ(pasteboard.data(pasteboard_type::plainText), "hello wide world");

    // The text put here differs from the editor's own, and the file must end up holding it alone,
    // so the test passes only when the paste replaces the whole selected text.
    pasteboard.clearContents();
    ASSERT_TRUE(pasteboard.writeItems({{{{std::string(pasteboard_type::plainText), "a rewrite"}}}}));
    ASSERT_TRUE(keyboard_.post(commandShortcut(virtual_key::v)));
    EXPECT_TRUE(runEventsUntil([&] { return testing::readWholeFile(out) == "a rewrite"; }));
}

// Terminals take Control+Shift+C and V for copy and paste: a plain Control+C would interrupt
// the program running in them.
TEST_F(KeyboardLive, CommandBecomesControlAndInTerminalsControlShift) {
    struct Case {
        QString windowInstance;
        QByteArray copy;
        QByteArray paste;
    };
    // A terminal whose class names nothing known is told by its desktop entry's category.
    testing::ScratchFolder entries;
    // ScratchFolder::write opens the file but creates no folders, so this one has to exist first.
    QDir().mkpath(entries.path("applications"));
    entries.write("applications/org.example.Console.desktop",
                  "[Desktop Entry]\nName=Console\nStartupWMClass=mirvel-console\nCategories=System;TerminalEmulator;\n");
    qputenv("XDG_DATA_HOME", entries.path("").toUtf8());
    for (const auto& [instance, copy, paste] : {Case{"mirvel-editor", "Ctrl+C", "Ctrl+V"},
                                                Case{"xterm", "Ctrl+Shift+C", "Ctrl+Shift+V"},
                                                Case{"gnome-terminal-server", "Ctrl+Shift+C", "Ctrl+Shift+V"},
                                                Case{"mirvel-console", "Ctrl+Shift+C", "Ctrl+Shift+V"}}) {
        SCOPED_TRACE(instance.toStdString());
        // A file for each instance name lets the line count start from zero in each case.
        const QString keys = scratch_.path("keys-" + instance);
        HelperProcess editor(editorWindow, {"-name", instance, "--keys", keys});
        ASSERT_TRUE(editor.waitForLine("ready"));

        ASSERT_TRUE(keyboard_.post(commandShortcut(virtual_key::c)));
        ASSERT_TRUE(keyboard_.post(commandShortcut(virtual_key::v)));
        // Two lines mean that both shortcuts have arrived. Comparing before that could fail on a
        // file that holds only the copy.
        EXPECT_TRUE(runEventsUntil([&] { return testing::readWholeFile(keys).count('\n') == 2; }));
        EXPECT_EQ(testing::readWholeFile(keys), copy + '\n' + paste + '\n');
    }
}

// Modifiers the user still holds stay out of the synthesized keys: Shift held would turn the
// copy into Control+Shift+C, which opens the inspector in browsers and copies nothing.
TEST_F(KeyboardLive, HeldModifiersAreLetGoAroundTheSynthesizedKeysAndHeldAgain) {
    const QString keys = scratch_.path("keys");
    HelperProcess editor(editorWindow, {"--keys", keys});
    ASSERT_TRUE(editor.waitForLine("ready"));
    testing::FakeInput input;
    input.press("Shift_L");
    input.press("Alt_R");

    ASSERT_TRUE(keyboard_.post(commandShortcut(virtual_key::c)));
    EXPECT_TRUE(runEventsUntil([&] { return testing::readWholeFile(keys).count('\n') == 1; }));
    EXPECT_EQ(testing::readWholeFile(keys), "Ctrl+C\n");
    // The held keys must read as down again after the post, while Command, which was only
    // synthesized, must not stay behind.
    EXPECT_TRUE(keyboard_.isKeyDown(virtual_key::shift));
    EXPECT_TRUE(keyboard_.isKeyDown(virtual_key::rightOption));
    EXPECT_FALSE(keyboard_.isKeyDown(virtual_key::command));

    // FakeInput does not let go of pressed keys when destroyed, so keys left down here would still
    // be held when the next test starts.
    input.release("Alt_R");
    input.release("Shift_L");
}

TEST_F(KeyboardLive, KeyStateFollowsThePhysicalKeys) {
    testing::FakeInput input;
    EXPECT_FALSE(keyboard_.isKeyDown(virtual_key::shift));

    input.press("Shift_L");
    input.press("Alt_R");
    EXPECT_TRUE(keyboard_.isKeyDown(virtual_key::shift));
    EXPECT_TRUE(keyboard_.isKeyDown(virtual_key::rightOption));
    // Left and right keys are told apart: with Shift_L down, the right Shift still reads as up.
    EXPECT_FALSE(keyboard_.isKeyDown(virtual_key::rightShift));
    EXPECT_FALSE(keyboard_.isKeyDown(virtual_key::command));

    input.release("Alt_R");
    input.release("Shift_L");
    EXPECT_FALSE(keyboard_.isKeyDown(virtual_key::shift));
    EXPECT_FALSE(keyboard_.isKeyDown(virtual_key::rightOption));
}

TEST_F(KeyboardLive, KeyWithoutAnX11CounterpartPostsNothing) {
    constexpr std::uint16_t functionKey = 63;
    // The first event could be posted and only the second cannot. Post has to refuse the list as a
    // whole, since sending the first part would leave Command held down, which the next check
    // would show.
    EXPECT_FALSE(keyboard_.post({{virtual_key::command, true, modifier_flag::command},
                                 {functionKey, true, modifier_flag::command}}));
    EXPECT_FALSE(keyboard_.isKeyDown(virtual_key::command));
}

}  // namespace
}  // namespace mirvel
