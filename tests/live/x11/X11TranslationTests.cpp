#include "platform/Pasteboard.h"
#include "platform/linux/x11/ClipboardTypeNames.h"
#include "platform/linux/x11/DesktopEntryName.h"
#include "platform/linux/x11/TerminalWindowClass.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace mirvel {
namespace {

const std::string plainText(pasteboard_type::plainText);
const std::string html(pasteboard_type::html);
const std::string rtf(pasteboard_type::rtf);

TEST(ClipboardTypeNames, EachTargetGetsOneTypeAndOnlyThePreferredTextTakesThePlatformName) {
    struct Case {
        std::vector<std::string> targets;
        std::vector<std::string> types;
    };
    const std::vector<Case> cases{
        {{"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "text/html"},
         {plainText, "text/plain;charset=utf-8", "STRING", html}},
        {{"text/plain", "text/plain;charset=utf-8"}, {"text/plain", plainText}},
        {{"text/richtext", "application/rtf"}, {"text/richtext", rtf}},
        {{"image/png", "org.nspasteboard.TransientType"}, {"image/png", "org.nspasteboard.TransientType"}},
        {{}, {}},
    };
    for (const auto& [targets, types] : cases) EXPECT_EQ(pasteboardTypesForTargets(targets), types);
}

TEST(ClipboardTypeNames, PlatformTypesAreServedUnderTheirUsualTargetsFirst) {
    EXPECT_EQ(targetsForPasteboardType(plainText),
              (std::vector<std::string>{"UTF8_STRING", "text/plain;charset=utf-8", "text/plain"}));
    EXPECT_EQ(targetsForPasteboardType(html), std::vector<std::string>{"text/html"});
    EXPECT_EQ(targetsForPasteboardType(rtf).front(), "text/rtf");
    EXPECT_EQ(targetsForPasteboardType("image/png"), std::vector<std::string>{"image/png"});
}

TEST(TerminalWindowClass, TerminalsAreToldFromOtherWindows) {
    for (const char* terminal : {"xterm", "XTerm", "gnome-terminal-server", "Gnome-terminal", "konsole",
                                 "Alacritty", "kitty", "URxvt", "xfce4-terminal", "org.wezfurlong.wezterm"})
        EXPECT_TRUE(isTerminalWindowClass(terminal)) << terminal;
    for (const char* other : {"firefox", "Navigator", "gedit", "code", "libreoffice-writer", ""})
        EXPECT_FALSE(isTerminalWindowClass(other)) << other;
}

class DesktopEntryNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("mirvel-desktop-entries-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "home/applications");
        std::filesystem::create_directories(root_ / "system/applications");
        setenv("XDG_DATA_HOME", (root_ / "home").c_str(), 1);
        setenv("XDG_DATA_DIRS", (root_ / "system").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    void write(const std::string& relativePath, const std::string& content) const {
        std::ofstream(root_ / relativePath) << content;
    }

    std::filesystem::path root_;
};

TEST_F(DesktopEntryNameTest, NameComesFromTheMainGroupAndTheUsersOwnEntryWins) {
    write("system/applications/org.example.Notes.desktop",
          "[Desktop Action New]\nName=New Note\n[Desktop Entry]\nType=Application\nName=Notes\n");
    write("system/applications/writer.desktop", "[Desktop Entry]\nName=System Writer\n");
    write("home/applications/writer.desktop", "[Desktop Entry]\nName=My Writer\n");

    EXPECT_EQ(desktopEntryName("org.example.Notes"), "Notes");
    EXPECT_EQ(desktopEntryName("writer"), "My Writer");
    EXPECT_EQ(desktopEntryName("missing"), std::nullopt);
}

TEST_F(DesktopEntryNameTest, IdsFromWindowsNeverLeaveTheApplicationsFolders) {
    write("home/secret.desktop", "[Desktop Entry]\nName=Outside\n");
    for (const char* id : {"../secret", "/etc/passwd", ".hidden", ""})
        EXPECT_EQ(desktopEntryName(id), std::nullopt) << id;
}

}  // namespace
}  // namespace mirvel
