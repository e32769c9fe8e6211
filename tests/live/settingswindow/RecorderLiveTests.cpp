// The shortcut recorder on the test display under its window manager: real key presses through
// XTest reach the field as the windowing system reports them, and come out as the shortcut the hot
// key and the double-tap monitor arm. Each test starts with no key held, whatever the one before
// left behind.
#include "live/x11/LiveDesktop.h"
#include "settingswindow/ShortcutRecorderField.h"

#include <QApplication>
#include <QWindow>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using namespace std::chrono_literals;
using testing::runEventsFor;
using testing::runEventsUntil;

class RecorderLive : public ::testing::Test {
protected:
    void SetUp() override {
        input_.releaseHeldKeys();
        auto* layout = new QVBoxLayout(&window_);
        layout->addWidget(field_);
        layout->addWidget(new QLineEdit(&window_));
        field_->setFixedSize(170, 28);
        field_->setOnShortcutChange([this](const ShortcutDescriptor& shortcut) { recorded_.push_back(shortcut); });
        window_.show();
        ASSERT_TRUE(runEventsUntil([&] { return window_.isVisible() && window_.windowHandle()->isExposed(); }));
        window_.activateWindow();
        ASSERT_TRUE(runEventsUntil([&] { return window_.isActiveWindow(); }));
    }

    // A click on the field, as the user would, until it records.
    void startRecording() {
        const QPoint centre = field_->mapToGlobal(field_->rect().center());
        input_.click(centre.x(), centre.y(), 1);
        ASSERT_TRUE(runEventsUntil([&] { return field_->recorder().isRecording(); }));
    }

    // What the recording ended with, once it ended.
    std::string recordedText() {
        EXPECT_TRUE(runEventsUntil([&] { return !field_->recorder().isRecording(); }));
        return recorded_.empty() ? std::string() : recorded_.back().displayText();
    }

    testing::FakeInput input_;
    QWidget window_;
    ShortcutRecorderField* field_ = new ShortcutRecorderField(&window_);
    std::vector<ShortcutDescriptor> recorded_;
};

TEST_F(RecorderLive, KeyCombinationsAreRecordedWithTheKeysTheyAreBoundTo) {
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{"Super_L", "Shift_L", "l"}, "Super+Shift+L"},
        // Alt+Space would open the window manager's window menu instead.
        {{"Control_L", "Alt_L", "space"}, "Alt+Ctrl+Space"},
        {{"Control_L", "Alt_L", "k"}, "Alt+Ctrl+K"},
        {{"Control_L", "Tab"}, "Ctrl+Tab"},
        {{"Control_L", "7"}, "Ctrl+7"},
        {{"Control_L", "Shift_L", "1"}, "Shift+Ctrl+1"},
    };
    for (const auto& [keys, expected] : cases) {
        startRecording();
        for (const char* key : keys) input_.press(key);
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) input_.release(*key);
        EXPECT_EQ(recordedText(), expected);
    }
}

TEST_F(RecorderLive, TwoQuickTapsOfAltRecordADoubleTap) {
    startRecording();
    input_.tap({"Alt_L"});
    input_.tap({"Alt_R"});
    EXPECT_EQ(recordedText(), "Double-tap Alt");
    EXPECT_EQ(recorded_.back(), ShortcutDescriptor::defaultShortcut());
}

TEST_F(RecorderLive, AKeyWithoutAModifierIsRefusedAndEscapeEndsTheRecording) {
    startRecording();
    input_.tap({"a"});
    runEventsFor(200ms);
    EXPECT_TRUE(field_->recorder().isRecording());
    input_.tap({"Escape"});
    EXPECT_EQ(recordedText(), "");
}

}  // namespace
}  // namespace mirvel
