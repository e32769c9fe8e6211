/*
 * Checks, on plain strings, temporary files and small images in memory, how clipboard targets map
 * to pasteboard types and back, which window classes count as terminals, how desktop entries are
 * found and read, and how a copied picture is chosen, checked and converted. Many cases are tables
 * run in a loop, with the failing input named in the message. The desktop entry tests share a
 * fixture that points the XDG variables at a folder tree of its own, so an entry has to be written
 * there before the lookup that expects it. The picture tests pass images as encoded byte strings,
 * made by encoded and read back by decoded.
 */
#include "platform/Pasteboard.h"
#include "platform/linux/x11/ClipboardImageConversion.h"
#include "platform/linux/x11/ClipboardTypeNames.h"
#include "platform/linux/x11/DesktopEntries.h"
#include "platform/linux/x11/TerminalWindowClass.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace mirvel {
namespace {

// Held as std::string so that they can stand in the tables beside literal target names.
const std::string plainText(pasteboard_type::plainText);
const std::string html(pasteboard_type::html);
const std::string rtf(pasteboard_type::rtf);

TEST(ClipboardTypeNames, EachTargetGetsOneTypeAndOnlyThePreferredTextTakesThePlatformName) {
    struct Case {
        std::vector<std::string> targets;
        std::vector<std::string> types;
    };
    // The types run parallel to the targets, one for one and in the same order. The platform's
    // name goes to the preferred target, not the first listed: in the second row text/plain comes
    // first but keeps its own name, because the UTF-8 form beside it is preferred. In the first
    // row UTF8_STRING is preferred in turn, so the UTF-8 form stays as it is.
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
    // The order is part of the result, with the preferred target at the front.
    EXPECT_EQ(targetsForPasteboardType(plainText),
              (std::vector<std::string>{"UTF8_STRING", "text/plain;charset=utf-8", "text/plain"}));
    EXPECT_EQ(targetsForPasteboardType(html), std::vector<std::string>{"text/html"});
    EXPECT_EQ(targetsForPasteboardType(rtf).front(), "text/rtf");
    // A type without a platform name is its own single target.
    EXPECT_EQ(targetsForPasteboardType("image/png"), std::vector<std::string>{"image/png"});
}

TEST(ClipboardTypeNames, EveryEncodingOfPlainTextIsPlainTextAndTextIsReadFirst) {
    for (const char* target : {"UTF8_STRING", "STRING", "TEXT", "COMPOUND_TEXT", "text/plain", "text/plain;charset=utf-8"})
        EXPECT_TRUE(isPlainTextTarget(target)) << target;
    // "text/plainer" starts like a plain text target, so matching by prefix alone would wrongly
    // take it.
    for (const char* target : {"text/html", "image/png", "TARGETS", "text/plainer", ""})
        EXPECT_FALSE(isPlainTextTarget(target)) << target;
    // The result holds indices into the list given, not names. Text moves to the front and each
    // group keeps its order: UTF8_STRING (1), text/html (3), application/rtf (4) and STRING (5),
    // then image/png (0) and application/x-blob (2).
    EXPECT_EQ(textTargetsFirst({"image/png", "UTF8_STRING", "application/x-blob", "text/html", "application/rtf", "STRING"}),
              (std::vector<std::size_t>{1, 3, 4, 5, 0, 2}));
}

// A program that takes plain text in any encoding has taken the text.
TEST(ClipboardTypeNames, AFetchOfAnyEncodingOfPlainTextIsAFetchOfPlainText) {
    for (const char* target : {"UTF8_STRING", "STRING", "TEXT", "COMPOUND_TEXT", "text/plain;charset=utf-8"})
        EXPECT_TRUE(carriesPasteboardType(target, plainText)) << target;
    // HTML is text but not plain text, so taking it is no fetch of the plain type; nor, below,
    // does STRING count as a fetch of HTML.
    EXPECT_FALSE(carriesPasteboardType("text/html", plainText));
    EXPECT_TRUE(carriesPasteboardType("text/html", html));
    EXPECT_FALSE(carriesPasteboardType("STRING", html));
    EXPECT_TRUE(carriesPasteboardType("image/png", "image/png"));
}

TEST(TerminalWindowClass, TerminalsAreToldFromOtherWindows) {
    // An X11 window has both an instance and a class name, which often differ only in case, so
    // xterm and XTerm must both be known.
    for (const char* terminal : {"xterm", "XTerm", "gnome-terminal-server", "Gnome-terminal", "konsole",
                                 "Alacritty", "kitty", "URxvt", "xfce4-terminal", "org.wezfurlong.wezterm"})
        EXPECT_TRUE(isTerminalWindowClass(terminal)) << terminal;
    for (const char* other : {"firefox", "Navigator", "gedit", "code", "libreoffice-writer", ""})
        EXPECT_FALSE(isTerminalWindowClass(other)) << other;
}

// Gives each test a user's and a system's data folder of its own. The process id in the path keeps
// test programs running side by side apart, and TearDown removes the tree, so that the next test
// in the same process starts empty.
class DesktopEntriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("mirvel-desktop-entries-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "home/applications");
        std::filesystem::create_directories(root_ / "system/applications");
        // The last argument replaces values already set. Without it, applications installed on the
        // machine could answer the lookups.
        setenv("XDG_DATA_HOME", (root_ / "home").c_str(), 1);
        setenv("XDG_DATA_DIRS", (root_ / "system").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // The temporary stream is closed at the end of the statement, so the content is on file before
    // the next lookup. It makes no folders: the path must lie in one that SetUp created, or
    // nothing is written.
    void write(const std::string& relativePath, const std::string& content) const {
        std::ofstream(root_ / relativePath) << content;
    }

    // Turns a missing entry into nullopt instead of dereferencing it, so found and missing entries
    // are compared in the same way.
    static std::optional<std::string> nameOf(const std::optional<DesktopEntry>& entry) {
        if (!entry) return std::nullopt;
        return entry->name;
    }

    std::filesystem::path root_;
};

TEST_F(DesktopEntriesTest, NameComesFromTheMainGroupAndTheUsersOwnEntryWins) {
    // The action's group comes first on purpose: a reader that took the first Name line would
    // answer "New Note".
    write("system/applications/org.example.Notes.desktop",
          "[Desktop Action New]\nName=New Note\n[Desktop Entry]\nType=Application\nName=Notes\n");
    write("system/applications/writer.desktop", "[Desktop Entry]\nName=System Writer\n");
    write("home/applications/writer.desktop", "[Desktop Entry]\nName=My Writer\n");
    // A hidden entry in the user's folder masks the system's entry of the same id; the search must
    // not fall through to "Still Installed".
    write("home/applications/removed.desktop", "[Desktop Entry]\nName=Removed\nHidden=true\n");
    write("system/applications/removed.desktop", "[Desktop Entry]\nName=Still Installed\n");
    // An entry without a name counts as no entry with a name, just like a missing file.
    write("system/applications/nameless.desktop", "[Desktop Entry]\nType=Application\n");

    EXPECT_EQ(nameOf(desktop_entries::entry("org.example.Notes")), "Notes");
    EXPECT_EQ(nameOf(desktop_entries::entry("writer")), "My Writer");
    EXPECT_EQ(nameOf(desktop_entries::entry("removed")), std::nullopt) << "the user deleted it";
    EXPECT_EQ(nameOf(desktop_entries::entry("nameless")), std::nullopt);
    EXPECT_EQ(nameOf(desktop_entries::entry("missing")), std::nullopt);
}

// Applications with reverse-DNS ids rarely set a window class equal to their id.
TEST_F(DesktopEntriesTest, AWindowFindsItsEntryByIdThenStartupClassThenIdEnding) {
    // Three ways to be found: Sketch only by the last label of its id, Viewer also by its
    // StartupWMClass, and viewer by its exact id.
    write("system/applications/org.example.Sketch.desktop", "[Desktop Entry]\nName=Sketch\n");
    write("system/applications/org.example.Viewer.desktop",
          "[Desktop Entry]\nName=Viewer\nStartupWMClass=photo-viewer\n");
    write("system/applications/viewer.desktop", "[Desktop Entry]\nName=Other Viewer\n");
    struct Case {
        std::vector<std::string> ids;
        std::vector<std::string> classes;
        std::optional<std::string> name;
    };
    // In the second row no file is called photo-viewer, so the startup class decides. In the third
    // neither id nor class matches, and "Sketch" is the last label of org.example.Sketch. "etch"
    // ends the same id but is only part of a label. An empty class must match nothing. Each row
    // needs at least one class, since the failure message below takes the first.
    const Case cases[] = {
        {{"viewer"}, {"Photo-Viewer"}, "Other Viewer"},  // an exact id comes first
        {{"Photo-Viewer", "photo-viewer"}, {"Photo-Viewer", "photo-viewer"}, "Viewer"},
        {{"Sketch", "sketch"}, {"Sketch", "sketch"}, "Sketch"},
        {{"etch"}, {"etch"}, std::nullopt},  // the ending is a whole label
        {{}, {""}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameOf(desktop_entries::entryForWindow(c.ids, c.classes)), c.name) << c.classes.front();
}

TEST_F(DesktopEntriesTest, EntriesAddedLaterAreFoundAndTerminalsTellThemselves) {
    // Asked before the file exists, so that a remembered miss would make the lookup after the
    // write fail.
    EXPECT_EQ(desktop_entries::entry("org.example.Console"), std::nullopt);
    write("home/applications/org.example.Console.desktop",
          "[Desktop Entry]\nName=Console\nCategories=GTK;System;TerminalEmulator;\n");
    write("home/applications/org.example.Notes.desktop", "[Desktop Entry]\nName=Notes\nCategories=Office;\n");
    const auto console = desktop_entries::entry("org.example.Console");
    ASSERT_TRUE(console);
    EXPECT_TRUE(console->isTerminalEmulator());
    // The semicolon that ends the list must not add an empty fourth category.
    EXPECT_EQ(console->categories, (std::vector<std::string>{"GTK", "System", "TerminalEmulator"}));
    EXPECT_FALSE(desktop_entries::entry("org.example.Notes")->isTerminalEmulator());
}

TEST_F(DesktopEntriesTest, IdsFromWindowsNeverLeaveTheApplicationsFolders) {
    // This file really exists one level above home/applications, so "../secret" would find it if
    // the id were simply joined to the folder.
    write("home/secret.desktop", "[Desktop Entry]\nName=Outside\n");
    for (const char* id : {"../secret", "/etc/passwd", ".hidden", ""})
        EXPECT_EQ(desktop_entries::entry(id), std::nullopt) << id;
}

// The format has to be named because a buffer has no file name whose ending could tell it. The
// buffer writes straight into bytes, which is then copied with any zero bytes kept.
std::string encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// A conversion that gave nothing becomes a null image here, so the optional is not dereferenced
// while empty.
QImage decoded(const std::optional<std::string>& bytes, const char* format) {
    return bytes ? QImage::fromData(QByteArray::fromStdString(*bytes), format) : QImage();
}

// A copied picture is kept in one type: the owner's lossless one with transparency whenever it
// comes, its BMP (asked first, which a sequential owner then gives at once) when that does not,
// and otherwise the most faithful further type that comes, one name of each encoding asked for.
TEST(ClipboardImages, APictureIsKeptInItsLosslessTypeElseItsBmpElseTheNextTypeThatComes) {
    using namespace clipboard_image;
    // offered is the owner's list and coming the types whose fetch succeeds; asked is the exact
    // sequence of fetches expected, and kept the type chosen, or nullopt when no picture came.
    struct Case {
        const char* name;
        std::vector<std::string> offered;
        std::vector<std::string> coming;
        std::vector<std::string> asked;
        std::optional<std::string> kept;
    };
    const std::vector<std::string> browser{"image/png", "image/bmp", "image/x-bmp", "image/x-icon", "image/jpeg", "image/tiff"};
    // In the first row BMP is asked first, yet PNG is kept because it comes too. In the fourth
    // both fail, and TIFF is asked before JPEG although the owner lists JPEG first; once it comes,
    // JPEG is not asked for. image/x-bmp is not tried after image/bmp, being the same encoding,
    // and neither is image/jpg after image/jpeg in the row where nothing comes.
    const std::vector<Case> cases{
        {"PNG and BMP come", browser, browser, {"image/bmp", "image/png"}, "image/png"},
        {"PNG too late", browser, {"image/bmp", "image/jpeg"}, {"image/bmp", "image/png"}, "image/bmp"},
        {"BMP above the cap, PNG comes", browser, {"image/png"}, {"image/bmp", "image/png"}, "image/png"},
        {"neither: the most faithful further type that comes", browser, {"image/jpeg", "image/tiff"},
         {"image/bmp", "image/png", "image/tiff"}, "image/tiff"},
        // An icon holds a small copy of the picture, a bitmap none of its colours.
        {"never an icon or a bitmap", {"image/bmp", "image/x-icon", "image/x-portable-bitmap", "image/jpeg"},
         {"image/x-icon", "image/x-portable-bitmap", "image/jpeg"}, {"image/bmp", "image/jpeg"}, "image/jpeg"},
        {"Qt's name for its PNG", {"application/x-qt-image", "image/x-MS-bmp", "PIXMAP"}, {"application/x-qt-image"},
         {"image/x-MS-bmp", "application/x-qt-image"}, "application/x-qt-image"},
        {"TIFF as the lossless type", {"image/jpeg", "image/tiff", "image/bmp"}, {"image/tiff", "image/bmp"},
         {"image/bmp", "image/tiff"}, "image/tiff"},
        {"no BMP offered", {"image/png", "image/jpeg"}, {"image/png"}, {"image/png"}, "image/png"},
        {"only JPEG besides an oversized BMP", {"image/bmp", "image/jpeg", "image/jpg"}, {"image/jpeg"},
         {"image/bmp", "image/jpeg"}, "image/jpeg"},
        {"nothing comes", {"image/bmp", "image/jpeg", "image/jpg"}, {}, {"image/bmp", "image/jpeg"}, std::nullopt},
        {"no picture", {"UTF8_STRING", "text/html"}, {"UTF8_STRING", "text/html"}, {}, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::vector<std::string> asked;
        // Plays the owner: it notes each request before answering, so that failed fetches are
        // recorded as well, and then says whether the type comes.
        const auto kept = readPicture(testCase.offered, [&](const std::string& type) {
            asked.push_back(type);
            return std::find(testCase.coming.begin(), testCase.coming.end(), type) != testCase.coming.end();
        });
        // Comparing the whole sequence also catches a repeated, superfluous or misplaced request,
        // which the type kept would not show.
        EXPECT_EQ(asked, testCase.asked);
        EXPECT_EQ(kept, testCase.kept);
    }
}

// An owner may offer a type of its picture empty or broken beside good ones: only bytes whose
// header its reader takes for that encoding count as the picture.
TEST(ClipboardImages, OnlyBytesThatOpenAsTheTypesEncodingHoldAPicture) {
    using clipboard_image::holdsPicture;
    // A tiny opaque picture is enough, because the cases turn on the encoding and not on the
    // content.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string png = encoded(image, "PNG");
    const std::string bmp = encoded(image, "BMP");
    const std::string jpeg = encoded(image, "JPEG");
    struct Case {
        const char* name;
        std::string bytes;
        const char* type;
        bool picture;
    };
    // Both the bytes and the type have to fit. The first eight bytes of a PNG are only its
    // signature, with no header after them, so they hold no picture. Good bytes under the other
    // encoding's name are refused in both directions, and a good PNG does not make text/html a
    // picture type.
    const std::vector<Case> cases{
        {"a PNG", png, "image/png", true},
        {"Qt's name for its PNG", png, "application/x-qt-image", true},
        {"a BMP", bmp, "image/x-MS-bmp", true},
        {"a JPEG", jpeg, "image/jpeg", true},
        {"an empty PNG", "", "image/png", false},
        {"an empty BMP", "", "image/bmp", false},
        {"garbage as PNG", "not a picture at all", "image/png", false},
        {"the PNG signature alone", png.substr(0, 8), "image/png", false},
        {"a BMP under the PNG's name", bmp, "image/png", false},
        {"a PNG under the BMP's name", png, "image/bmp", false},
        {"no picture type", png, "text/html", false},
    };
    for (const auto& testCase : cases) EXPECT_EQ(holdsPicture(testCase.bytes, testCase.type), testCase.picture) << testCase.name;
}

// Every raster type of a picture is made again from the type kept, under every name toolkits
// give it.
TEST(ClipboardImages, APictureIsMadeAgainInItsOtherTypes) {
    using namespace clipboard_image;
    for (const char* type : {"application/x-qt-image", "image/x-icon", "text/ico", "image/cur", "image/tiff", "image/xpm"})
        EXPECT_TRUE(isPictureType(type)) << type;
    for (const char* type : {"image/svg+xml", "text/html", "PIXMAP", "image/x-unknown-kind"})
        EXPECT_FALSE(isPictureType(type)) << type;
    // Narrower than being a picture type: image/xpm is recognised above, but below it cannot be
    // made.
    for (const char* type : {"image/png", "application/x-qt-image", "image/x-MS-bmp", "image/x-icon", "image/x-win-bitmap",
                             "application/ico", "image/jpeg", "image/jpg", "image/cur", "image/ppm"})
        EXPECT_TRUE(canMake(type)) << type;
    for (const char* type : {"image/xpm", "image/x-xpixmap", "image/svg+xml", "image/x-unknown-kind"})
        EXPECT_FALSE(canMake(type)) << type;
    // PIXMAP is refused by isPictureType above and is recognised by this check of its own.
    EXPECT_TRUE(isOwnerPixmap("PIXMAP"));

    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string bmp = encoded(image, "BMP");
    // The same encoding under another name is the same bytes.
    EXPECT_EQ(convert(bmp, "image/bmp", "image/x-bmp"), bmp);
    // Pixel (2, 1) is the far corner of the 3 by 2 image, so the size has to survive as well as
    // the colour. qRgb gives full alpha, so the result must also be opaque. Exact equality is fair
    // because the encodings compared this way are lossless here.
    EXPECT_EQ(decoded(convert(bmp, "image/bmp", "image/png"), "PNG").pixel(2, 1), qRgb(255, 0, 0));
    EXPECT_EQ(decoded(convert(bmp, "image/bmp", "image/x-icon"), "ICO").pixel(2, 1), qRgb(255, 0, 0));
    const std::string png = encoded(image, "PNG");
    // Qt's name stands for PNG, so this too hands back the same bytes rather than a new encoding.
    EXPECT_EQ(convert(png, "image/png", "application/x-qt-image"), png);
    EXPECT_EQ(decoded(convert(png, "image/png", "image/x-MS-bmp"), "BMP").pixel(2, 1), qRgb(255, 0, 0));
    // Fails on the target although the source is good; the next line fails on the source although
    // both types are known. Both give nullopt, not empty bytes.
    EXPECT_EQ(convert(bmp, "image/bmp", "image/x-unknown-kind"), std::nullopt);
    EXPECT_EQ(convert("not a picture", "image/bmp", "image/png"), std::nullopt);
}

}  // namespace
}  // namespace mirvel
