#include "LiveDesktop.h"
#include "MainThreadHeartbeat.h"

#include "capture/ClipboardSelectionTextReader.h"
#include "capture/LiveContextCaptureBackend.h"
#include "platform/linux/QtRichTextImporter.h"
#include "platform/linux/x11/X11EventMonitors.h"
#include "platform/linux/x11/X11HotKeyRegistrar.h"
#include "platform/linux/x11/X11KeyGrabs.h"
#include "platform/linux/x11/X11KeyboardEvents.h"
#include "platform/linux/x11/X11Pasteboard.h"
#include "platform/linux/x11/X11Workspace.h"
#include "platform/simulated/RecordingLog.h"
#include "platform/simulated/SimulatedAccessibility.h"
#include "platform/simulated/SimulatedRichTextImporter.h"
#include "runtime/QtScheduler.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QRandomGenerator>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <ostream>

namespace mirvel {
namespace {

using testing::HelperProcess;
using testing::MainThreadHeartbeat;

const QString clipboardTool = QStringLiteral(MIRVEL_CLIPBOARD_TOOL);
const QString editorWindow = QStringLiteral(MIRVEL_EDITOR_WINDOW);

// The capture on the live clipboard, keys and workspace. The accessibility tree is a scripted
// one without elements, so every selection comes through the pasteboard copy.
class CaptureLive : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }

    enum class LateCopy { undone, keptAsTheUsers, unsettled };
    friend void PrintTo(LateCopy outcome, std::ostream* out) {
        constexpr const char* names[] = {"undone", "kept as the user's", "unsettled"};
        *out << names[static_cast<int>(outcome)];
    }

    void SetUp() override { ownTheUsersCopy(); }

    // The user's copy on the clipboard, in three types, owned by a client of its own.
    void ownTheUsersCopy() {
        // A picture whose PNG comes in more than one request: noise leaves it nothing to compress.
        QImage image(150, 150, QImage::Format_ARGB32);
        QRandomGenerator noise(7);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) line[x] = noise.generate();
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        ASSERT_GT(png.size(), 64 * 1024);
        userClipboard_ = std::make_unique<HelperProcess>(
            clipboardTool, QStringList{"own", "UTF8_STRING=" + scratch_.write("text", "the user's own copy"),
                                       "text/html=" + scratch_.write("html", "<i>the user's own copy</i>"),
                                       "image/png=" + scratch_.write("image", png)});
        ASSERT_TRUE(userClipboard_->waitForLine("owned"));
        clipboardBefore_ = testing::clipboardTargets(clipboardTool);
        ASSERT_EQ(clipboardBefore_.size(), 3u);
    }

    // The editor is stopped as the copy is asked for, so the capture gives the copy up; it goes
    // on a second later and copies after all. The user's part runs once the capture has given
    // up, the editor still stopped. What became of the late copy, as the log and the clipboard
    // tell it.
    LateCopy lateCopyAfter(const std::function<void()>& usersPart) {
        ownTheUsersCopy();
        log_.clear();
        const std::string lateCopy = "a phrase copied late";
        HelperProcess editor(editorWindow, {"--text", QString::fromStdString(lateCopy)});
        if (!editor.waitForLine("ready")) return LateCopy::unsettled;
        const auto application = frontmostEditor(editor);
        const auto pid = static_cast<pid_t>(editor.processId());
        ::kill(pid, SIGSTOP);
        QTimer::singleShot(1000, [pid] { ::kill(pid, SIGCONT); });
        auto capture = backend_->captureClipboardSelection(application);
        EXPECT_EQ(QCoro::waitFor(capture), CopiedSelection{});
        usersPart();

        auto outcome = LateCopy::unsettled;
        testing::runEventsUntil([&] {
            for (const auto& message : log_.messages()) {
                if (message == "Put the user's pasteboard contents back after a late copy from the source app.")
                    outcome = LateCopy::undone;
                if (message == "Stopped watching for a late copy because the user went on.")
                    outcome = LateCopy::keptAsTheUsers;
            }
            return outcome != LateCopy::unsettled;
        });
        if (outcome == LateCopy::unsettled) {
            std::string said;
            for (const auto& message : log_.messages()) said += "\n  " + message;
            ADD_FAILURE() << "the log tells nothing of the late copy:" << said;
        } else if (outcome == LateCopy::undone) {
            EXPECT_EQ(testing::targetsNotKept(clipboardBefore_, testing::clipboardTargets(clipboardTool)),
                      std::vector<std::string>{});
        } else if (outcome == LateCopy::keptAsTheUsers) {
            EXPECT_TRUE(testing::runEventsUntil([&] {
                const auto clipboard = testing::clipboardTargets(clipboardTool);
                return clipboard.count("UTF8_STRING") && clipboard.at("UTF8_STRING") == lateCopy;
            })) << "the editor's late copy is not on the clipboard";
        }
        return outcome;
    }

    RunningApplication frontmostEditor(const HelperProcess& editor) const {
        const auto frontmost = workspace_.frontmostApplication();
        EXPECT_TRUE(frontmost);
        EXPECT_EQ(frontmost->processIdentifier, static_cast<pid_t>(editor.processId()));
        return *frontmost;
    }

    testing::ScratchFolder scratch_;
    std::unique_ptr<HelperProcess> userClipboard_;
    std::map<std::string, std::string> clipboardBefore_;

    X11Pasteboard pasteboard_;
    X11KeyboardEvents keyboard_;
    X11Workspace workspace_;
    std::shared_ptr<X11KeyGrabs> keyGrabs_ = std::make_shared<X11KeyGrabs>();
    X11EventMonitors eventMonitors_{keyGrabs_};
    SimulatedAccessibility accessibility_;
    SimulatedAccessibilityTrust trust_;
    SimulatedRichTextImporter richText_;
    QtScheduler scheduler_;
    RecordingLog log_;
    std::shared_ptr<LiveContextCaptureBackend> backend_ = std::make_shared<LiveContextCaptureBackend>(
        CapturePlatform{accessibility_, trust_,     pasteboard_, keyboard_, workspace_,
                        eventMonitors_, richText_, scheduler_,  log_});
    testing::FakeInput input_;
};

TEST_F(CaptureLive, ReadsAnEditorsSelectionThroughTheClipboardAndRestoresItExactly) {
    HelperProcess editor(editorWindow, {"--text", "a phrase worth\nreading twice"});
    ASSERT_TRUE(editor.waitForLine("ready"));
    const auto application = frontmostEditor(editor);

    auto capture = backend_->captureClipboardSelection(application);
    const auto selection = QCoro::waitFor(capture).context;

    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->selectedText, Text("a phrase worth\nreading twice"));
    // The owner's targets and nothing else: no further names or encodings of its text.
    EXPECT_EQ(testing::clipboardTargets(clipboardTool), clipboardBefore_);
}

// The editor pastes the rewrite, also when it is stopped as the paste arrives and goes on a
// second and a half later, as a program busy with a large document does: it never pastes the
// user's copy, which comes back afterwards.
TEST_F(CaptureLive, ReplacementPastesIntoTheEditorAndRestoresTheClipboardExactly) {
    for (const auto busyFor : {std::chrono::milliseconds(0), std::chrono::milliseconds(1500)}) {
        SCOPED_TRACE(busyFor.count());
        const QString out = scratch_.path("editor-text-" + QString::number(busyFor.count()));
        HelperProcess editor(editorWindow, {"--text", "a clumsy phrase", "--out", out});
        ASSERT_TRUE(editor.waitForLine("ready"));
        const auto application = frontmostEditor(editor);
        const auto pid = static_cast<pid_t>(editor.processId());
        if (busyFor.count() > 0) {
            ::kill(pid, SIGSTOP);
            QTimer::singleShot(busyFor, [pid] { ::kill(pid, SIGCONT); });
        }

        auto replacement = backend_->replaceSelection("a better phrase", application);
        EXPECT_EQ(QCoro::waitFor(replacement), std::nullopt);

        // The editor took the paste while the replacement waited; it writes its text down on its own time.
        EXPECT_TRUE(testing::runEventsUntil([&] { return testing::readWholeFile(out) == "a better phrase"; }))
            << testing::readWholeFile(out).toStdString();
        EXPECT_EQ(testing::clipboardTargets(clipboardTool), clipboardBefore_);
    }
}

// The editor is stopped when the copy is asked for, so the capture gives up; it goes on a moment
// later and copies after all. Its copy is undone: the user's clipboard is back.
TEST_F(CaptureLive, ALateCopyFromASourceThatWasBusyIsUndone) {
    EXPECT_EQ(lateCopyAfter([] {}), LateCopy::undone);
}

// Only input that can reach another application may have made the late copy. The shortcut's
// combination pressed again goes to Mirvel alone, whatever the lock keys; AltGr, Mode_switch and
// Hyper held from before the copy are let go and pressed again by Mirvel around its copy keys,
// and let go by the user while the copy is awaited: the late copy is undone after each. A key
// typed into the editor, or the shortcut's former combination once the shortcut has moved, may
// have made it: it stays.
TEST_F(CaptureLive, OnlyInputThatCanReachAnotherApplicationKeepsALateCopy) {
    constexpr std::uint32_t keyJ = 38, keyK = 40;
    constexpr HotKeyID shortcutId{0x4d52564c, 1};
    X11HotKeyRegistrar hotKeys(keyGrabs_);
    int shortcutPresses = 0;
    hotKeys.installPressedHandler([&](HotKeyID) { ++shortcutPresses; });
    ASSERT_EQ(hotKeys.registerHotKey(keyK, modifierFlags::option | modifierFlags::shift, shortcutId), 0);
    const auto pressTheShortcut = [&] { input_.tap({"Alt_L", "Shift_L", "k"}); };
    const auto toggleTheLocks = [&] {
        input_.tap({"Caps_Lock"});
        input_.tap({"Num_Lock"});
    };
    const auto nothing = [] {};
    struct Case {
        const char* name;
        std::function<void()> beforeTheCopy;
        std::function<void()> whileTheSourceIsBusy;
        LateCopy expected;
    };
    const auto heldFromBeforeTheCopy = [&](const char* keysymName) {
        return Case{keysymName, [&, keysymName] { input_.press(keysymName); },
                    [&, keysymName] { input_.release(keysymName); }, LateCopy::undone};
    };
    const std::vector<Case> cases{
        {"the shortcut pressed again", nothing, pressTheShortcut, LateCopy::undone},
        {"the shortcut pressed again with Caps Lock and Num Lock on", toggleTheLocks,
         [&] {
             pressTheShortcut();
             toggleTheLocks();
         },
         LateCopy::undone},
        heldFromBeforeTheCopy("ISO_Level3_Shift"),
        heldFromBeforeTheCopy("Mode_switch"),
        heldFromBeforeTheCopy("Hyper_L"),
        {"a key typed into the editor", nothing, [&] { input_.tap({"x"}); }, LateCopy::keptAsTheUsers},
        {"the shortcut's former combination once the shortcut has moved",
         [&] {
             constexpr std::uint64_t controlOption = modifierFlags::control | modifierFlags::option;
             ASSERT_EQ(hotKeys.registerHotKey(keyJ, controlOption, shortcutId), 0);
         },
         pressTheShortcut, LateCopy::keptAsTheUsers},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        each.beforeTheCopy();
        EXPECT_EQ(lateCopyAfter(each.whileTheSourceIsBusy), each.expected);
    }
    EXPECT_EQ(shortcutPresses, 2);
}

// A layout that moved AltGr to another key: held there through the copy, it is AltGr all the same.
TEST_F(CaptureLive, ALateCopyIsUndoneWithAltGrHeldWhereALayoutMovedIt) {
    unsigned int spareKey = 0;
    input_.moveModifierToSpareKey("ISO_Level3_Shift", spareKey);
    ASSERT_NE(spareKey, 0u);
    input_.pressKeyCode(spareKey, true);
    EXPECT_EQ(lateCopyAfter([&] { input_.pressKeyCode(spareKey, false); }), LateCopy::undone);
}

// A second press copies from another editor while the watch for the first editor's late copy
// is on: it goes first, the keys it posts are none of the user's, and the first editor's copy,
// made once it is no longer busy, is undone: the user's clipboard is back, picture and all.
TEST_F(CaptureLive, ALateCopyAfterASecondPressInAnotherEditorIsUndone) {
    HelperProcess busyEditor(editorWindow, {"--text", "a phrase copied late"});
    ASSERT_TRUE(busyEditor.waitForLine("ready"));
    const auto busyApplication = frontmostEditor(busyEditor);
    const auto pid = static_cast<pid_t>(busyEditor.processId());
    ::kill(pid, SIGSTOP);
    auto first = backend_->captureClipboardSelection(busyApplication);
    EXPECT_EQ(QCoro::waitFor(first), CopiedSelection{});

    HelperProcess editor(editorWindow, {"--text", "the second press's words"});
    ASSERT_TRUE(editor.waitForLine("ready"));
    auto second = backend_->captureClipboardSelection(frontmostEditor(editor));
    const auto selection = QCoro::waitFor(second).context;
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->selectedText, Text("the second press's words"));
    ::kill(pid, SIGCONT);

    const std::string undone = "Put the user's pasteboard contents back after a late copy from the source app.";
    ASSERT_TRUE(testing::runEventsUntil([&] {
        const auto messages = log_.messages();
        return std::find(messages.begin(), messages.end(), undone) != messages.end();
    })) << "the late copy was not undone";
    EXPECT_EQ(testing::targetsNotKept(clipboardBefore_, testing::clipboardTargets(clipboardTool)),
              std::vector<std::string>{});
}

// Another program copies while the capture waits for the busy editor's copy: that copy is the
// user's clipboard from then on, never the selection, and it is what the capture puts back.
TEST_F(CaptureLive, AnotherProgramsCopyWhileTheEditorIsBusyIsWhatComesBack) {
    HelperProcess editor(editorWindow, {"--text", "the editor's words"});
    ASSERT_TRUE(editor.waitForLine("ready"));
    const auto application = frontmostEditor(editor);
    const auto pid = static_cast<pid_t>(editor.processId());

    ::kill(pid, SIGSTOP);
    auto capture = backend_->captureClipboardSelection(application);
    testing::runEventsFor(std::chrono::milliseconds(50));
    HelperProcess otherProgram(clipboardTool, {"own", "UTF8_STRING=" + scratch_.write("mine", "copied meanwhile")});
    ASSERT_TRUE(otherProgram.waitForLine("owned"));
    // Past the capture's next look at the clipboard.
    testing::runEventsFor(std::chrono::milliseconds(100));
    ::kill(pid, SIGCONT);
    const auto selection = QCoro::waitFor(capture).context;

    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->selectedText, Text("the editor's words"));
    EXPECT_EQ(testing::clipboardTargets(clipboardTool),
              (std::map<std::string, std::string>{{"UTF8_STRING", "copied meanwhile"}}));
}

// The selection was captured in the first window of the editor; the user then went to its
// second window. The rewrite lands in neither, and the replacement says the selection changed.
TEST_F(CaptureLive, ARewriteForOneWindowNeverLandsInAnotherWindowOfTheSameProgram) {
    const QString firstOut = scratch_.path("first-text");
    const QString secondOut = scratch_.path("second-text");
    HelperProcess editor(editorWindow, {"--text", "the first window's words", "--out", firstOut, "--second-window",
                                        "the second window's words", "--second-out", secondOut});
    ASSERT_TRUE(editor.waitForLine("ready"));
    const auto application = frontmostEditor(editor);
    ASSERT_TRUE(application.windowId);
    editor.send("focus second");
    ASSERT_TRUE(editor.waitForLine("focused second"));
    ASSERT_TRUE(testing::runEventsUntil([&] {
        const auto frontmost = workspace_.frontmostApplication();
        return frontmost && frontmost->windowId != application.windowId;
    }));

    auto replacement = backend_->replaceSelection("a better phrase", application, "the first window's words");
    EXPECT_EQ(QCoro::waitFor(replacement), ContextCaptureError::Kind::selectionChanged);

    testing::runEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(testing::readWholeFile(firstOut), "");
    EXPECT_EQ(testing::readWholeFile(secondOut), "");
    EXPECT_EQ(testing::targetsNotKept(clipboardBefore_, testing::clipboardTargets(clipboardTool)),
              std::vector<std::string>{});
}

// A copy whose rich texts are large and slow to come: the texts are read within one deadline
// and imported away from the main thread, which never waits much longer than that deadline.
TEST_F(CaptureLive, ReadingALargeOrSlowRichCopyKeepsTheMainThreadWithinItsDeadline) {
    QByteArray words;
    while (words.size() < 1'900'000) words += "<tr><td>a cell</td><td><b>of</b> <i>words</i></td></tr>";
    const QByteArray large(4 * 1024 * 1024, 'x');
    struct Case {
        const char* name;
        QStringList owner;
        std::string textStart;
    };
    const std::vector<Case> cases{
        {"four megabytes of RTF and HTML at 300 ms a piece",
         {"--piece-delay", "300", "UTF8_STRING=" + scratch_.write("plain", "the plain words"),
          "text/rtf=" + scratch_.write("rtf", "{\\rtf1 " + large + "}"),
          "text/html=" + scratch_.write("html", "<p>" + large + "</p>")},
         "the plain words"},
        {"HTML of nearly two megabytes", {"text/html=" + scratch_.write("words", "<table>" + words + "</table>")},
         "a cell\nof words\na cell"},
    };
    const QtRichTextImporter importer;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        HelperProcess owner(clipboardTool, QStringList{"own"} + testCase.owner);
        ASSERT_TRUE(owner.waitForLine("owned"));
        const MainThreadHeartbeat heartbeat;
        auto read = ClipboardSelectionTextReader::selectedText(pasteboard_, importer);
        const auto copied = QCoro::waitFor(read);
        ASSERT_TRUE(copied);
        EXPECT_EQ(QString::fromStdString(copied->text.substr(0, 100)).trimmed().left(static_cast<qsizetype>(testCase.textStart.size())).toStdString(),
                  testCase.textStart);
        EXPECT_LT(heartbeat.longestGap(), ClipboardSelectionTextReader::copiedTextReadTime + std::chrono::milliseconds(500));
    }
}

// The targets another client sees offered, the protocol's own left out.
std::vector<std::string> clipboardTargetNames() {
    std::vector<std::string> names;
    for (const auto& line : HelperProcess(clipboardTool, {"targets"}).waitForOutput().split('\n')) {
        if (!line.isEmpty() && line != "SAVE_TARGETS") names.push_back(line.toStdString());
    }
    std::sort(names.begin(), names.end());
    return names;
}

QImage imageIn(const std::string& bytes) {
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))
        .convertToFormat(QImage::Format_RGB32);
}

// A picture put on the clipboard by a toolkit, as screenshot tools do: it is offered in a dozen
// image types, each made on request. It is saved whole within a second of the main thread,
// the copy and the paste both go through, and every image type that can be made again quickly
// is offered again afterwards, the same picture in each.
TEST_F(CaptureLive, AToolkitPictureOnTheClipboardIsKeptThroughACaptureAndAReplacement) {
    const QString out = scratch_.path("editor-text");
    HelperProcess editor(editorWindow, {"--text", "a phrase beside a picture", "--out", out, "--clipboard-image", "1920x1080"});
    ASSERT_TRUE(editor.waitForLine("ready"));
    auto imageTypes = clipboardTargetNames();
    ASSERT_NE(std::find(imageTypes.begin(), imageTypes.end(), "image/xpm"), imageTypes.end());
    // Handles of the owner's own server pictures are not kept, nor XPM, which takes seconds to
    // make for a picture this large.
    std::erase_if(imageTypes, [](const std::string& name) {
        return name == "PIXMAP" || name == "BITMAP" || name == "image/xpm";
    });
    const auto pngBefore = testing::parseClipboardTargets(HelperProcess(clipboardTool, {"dump", "image/png"}).waitForOutput());
    const QImage picture = imageIn(pngBefore.at("image/png"));
    ASSERT_EQ(picture.size(), QSize(1920, 1080));
    const auto application = frontmostEditor(editor);

    const auto pictureIsBack = [&] {
        EXPECT_EQ(clipboardTargetNames(), imageTypes);
        const auto served = testing::parseClipboardTargets(
            HelperProcess(clipboardTool, {"dump", "image/png", "application/x-qt-image", "image/bmp"}).waitForOutput());
        for (const char* type : {"image/png", "application/x-qt-image", "image/bmp"}) {
            EXPECT_TRUE(served.count(type) && imageIn(served.at(type)) == picture) << type;
        }
    };

    {
        const MainThreadHeartbeat heartbeat;
        auto capture = backend_->captureClipboardSelection(application);
        const auto selection = QCoro::waitFor(capture).context;
        ASSERT_TRUE(selection);
        EXPECT_EQ(selection->selectedText, Text("a phrase beside a picture"));
        EXPECT_LT(heartbeat.longestGap(), std::chrono::seconds(1));
    }
    pictureIsBack();

    auto replacement = backend_->replaceSelection("a better phrase", application);
    EXPECT_EQ(QCoro::waitFor(replacement), std::nullopt);
    EXPECT_TRUE(testing::runEventsUntil([&] { return testing::readWholeFile(out) == "a better phrase"; }));
    pictureIsBack();
}

// An owner that turns one of its targets down cannot be saved in full, nor one whose clipboard
// is larger than a copy may hold: neither the copy nor the paste is made and each says why. The
// editor and the user's clipboard keep what they had, and its owner goes on serving, even one
// that ignores every request while a transfer in pieces is unfinished, as xclip does; the main
// thread is held up no longer than a copy of the clipboard may take.
TEST_F(CaptureLive, LeavesTheEditorAndTheClipboardAloneWhenTheClipboardCannotBeSavedInFull) {
    constexpr std::size_t copyBytes = 1024 * 1024;
    const ClipboardLimits limits{.maximumBytes = copyBytes, .snapshotMaximumBytes = copyBytes};
    X11Pasteboard pasteboard(limits);
    const auto backend = std::make_shared<LiveContextCaptureBackend>(CapturePlatform{
        accessibility_, trust_, pasteboard, keyboard_, workspace_, eventMonitors_, richText_, scheduler_, log_});
    const std::string large(3 * copyBytes, 'x');
    struct Case {
        const char* name;
        QStringList owner;
        std::map<std::string, std::string> clipboard;
        CopiedSelection copied;
        ContextCaptureError::Kind replacementError;
        // The owner's transfers that the copy and the paste each gave up on.
        qsizetype transfersEnded;
    };
    const std::vector<Case> cases{
        {"an owner that refuses a target",
         {"--refuse", "image/png", "UTF8_STRING=" + scratch_.write("text", "kept"),
          "image/png=" + scratch_.write("image", "\x89PNG")},
         {{"UTF8_STRING", "kept"}},
         {.clipboardNotSaved = true},
         ContextCaptureError::Kind::clipboardNotSaved,
         0},
        {"a clipboard too large to keep",
         {"--unsized", "--serial", "UTF8_STRING=" + scratch_.write("large", QByteArray::fromStdString(large))},
         {{"UTF8_STRING", large}},
         {.clipboardNotSaved = true, .clipboardTooLarge = true},
         ContextCaptureError::Kind::clipboardTooLarge,
         2},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        userClipboard_ = std::make_unique<HelperProcess>(clipboardTool, QStringList{"own", "--report"} + testCase.owner);
        ASSERT_TRUE(userClipboard_->waitForLine("owned"));
        const QString out = scratch_.path(QString("editor-text-") + testCase.name);
        const QString keys = scratch_.path(QString("editor-keys-") + testCase.name);
        HelperProcess editor(editorWindow, {"--text", "a clumsy phrase", "--out", out, "--keys", keys});
        ASSERT_TRUE(editor.waitForLine("ready"));
        const auto application = frontmostEditor(editor);
        const MainThreadHeartbeat heartbeat;

        auto capture = backend->captureClipboardSelection(application);
        EXPECT_EQ(QCoro::waitFor(capture), testCase.copied);
        auto replacement = backend->replaceSelection("a better phrase", application);
        EXPECT_EQ(QCoro::waitFor(replacement), testCase.replacementError);

        EXPECT_TRUE(userClipboard_->waitForLine("sent UTF8_STRING", testCase.transfersEnded));
        testing::runEventsFor(std::chrono::milliseconds(200));
        EXPECT_EQ(testing::readWholeFile(keys), "");
        EXPECT_EQ(testing::readWholeFile(out), "");
        EXPECT_TRUE(testing::clipboardTargets(clipboardTool) == testCase.clipboard);
        EXPECT_LT(heartbeat.longestGap(), limits.snapshotTimeout);
    }
}

// A plain-text copy on X11 also offers STRING, TEXT and the like: all of it is plain text to the
// messaging applications' editability rule.
TEST_F(CaptureLive, APlainTextCopyInAMessagingAppReadsAsReadOnly) {
    HelperProcess editor(editorWindow, {"--text", "see you at eight", "--plain-copy"});
    ASSERT_TRUE(editor.waitForLine("ready"));
    auto application = frontmostEditor(editor);
    application.localizedName = "WhatsApp";
    const auto field = accessibility_.makeElement(application.processIdentifier);
    field->setText(ax::role, "AXTextArea");
    accessibility_.application(application.processIdentifier).setElement(ax::focusedUIElement, field);

    auto capture = backend_->captureClipboardSelection(application);
    const auto selection = QCoro::waitFor(capture).context;
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->selectedText, Text("see you at eight"));
    EXPECT_EQ(selection->editability, SelectionEditability::readOnly);
}

}  // namespace
}  // namespace mirvel
