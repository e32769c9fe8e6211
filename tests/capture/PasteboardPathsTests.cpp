#include "CaptureTestSupport.h"

#include "capture/CommandShortcut.h"
#include "capture/LiveContextCaptureBackend.h"
#include "capture/UserInputMonitor.h"
#include "capture/UserInputSignal.h"
#include "platform/linux/QtRichTextImporter.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using namespace std::chrono_literals;
using testing::CaptureDesktop;
using testing::errorKind;
using testing::start;
using testing::textItem;

// The user's own clipboard: two items, one of them with two representations.
const std::vector<PasteboardItem> userClipboard{
    PasteboardItem{{{std::string(pasteboard_type::plainText), "user text"},
                    {std::string(pasteboard_type::html), "<b>user text</b>"}}},
    textItem("second item"),
};

// The selection a copy gave, if any.
QCoro::Task<std::optional<SelectionContext>> contextOf(QCoro::Task<CopiedSelection> copy) {
    co_return (co_await std::move(copy)).context;
}

// The capture a rewrite takes the place of.
std::optional<SelectionContext> captured(std::optional<std::string> text, bool unconfirmed = false) {
    if (!text) return std::nullopt;
    return SelectionContext{.selectedText = Text(std::move(*text)), .unconfirmed = unconfirmed};
}

// Whether a capture gave a selection.
QCoro::Task<bool> producedSelection(QCoro::Task<CopiedSelection> capture) {
    const auto copied = co_await std::move(capture);
    co_return copied.context.has_value();
}

// Whether a replacement made its paste and saw it taken.
QCoro::Task<bool> pasted(QCoro::Task<std::optional<ContextCaptureError::Kind>> replacement) {
    const auto failure = co_await std::move(replacement);
    co_return !failure.has_value();
}

class PasteboardPaths : public ::testing::Test {
public:
    PasteboardPaths() : backend(std::make_shared<LiveContextCaptureBackend>(fixture.platform())), service(fixture.platform()) {
        fixture.desktop.pasteboard.replaceContents(userClipboard);
        countBefore = fixture.desktop.pasteboard.changeCount();
        fixture.focus(field);
    }

    SimulatedPasteboard& pasteboard() { return fixture.desktop.pasteboard; }
    const std::vector<KeyEvent>& posted() { return fixture.desktop.keyboard.posted; }
    std::vector<std::string> log() { return fixture.desktop.log.messages(); }
    // The user presses a key or a button after the delay, in another application or in Mirvel.
    void userPresses(std::chrono::milliseconds delay, InputEvent event, bool global) {
        fixture.desktop.after(delay, [this, event, global] {
            auto& monitors = fixture.desktop.eventMonitors;
            global ? monitors.deliverGlobal(event) : monitors.deliverLocal(event);
        });
    }
    // A clipboard manager takes the contents over as they are, as some do with every copy.
    void managerTakesOver() { pasteboard().replaceContents(pasteboard().contents(), managerPid); }
    std::int64_t elapsedMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(fixture.desktop.scheduler.now().time_since_epoch())
            .count();
    }

    CaptureDesktop fixture;
    std::shared_ptr<SimulatedElement> field = fixture.element("AXTextArea");
    std::shared_ptr<LiveContextCaptureBackend> backend;
    AccessibilityContextCaptureService service;
    std::int64_t countBefore = 0;
    static constexpr pid_t managerPid = 300;
};

TEST_F(PasteboardPaths, SecureFieldIsNeverCopied) {
    auto secure = fixture.element("AXTextField");
    secure->setText(ax::subrole, "AXSecureTextField");
    fixture.focus(secure);
    fixture.copiesText("secret");

    const auto outcome = start(contextOf(backend->captureClipboardSelection(fixture.sourceInfo())));
    fixture.desktop.scheduler.runUntilIdle();

    ASSERT_TRUE(outcome->finished);
    EXPECT_EQ(*outcome->value, std::nullopt);
    EXPECT_TRUE(posted().empty());
    EXPECT_EQ(pasteboard().contents(), userClipboard);
    EXPECT_EQ(pasteboard().changeCount(), countBefore);
    EXPECT_EQ(log(), std::vector<std::string>{"Skipping clipboard fallback because the focused element is secure text entry."});
}

TEST_F(PasteboardPaths, CopyThatNeverArrivesLeavesThePasteboardAlone) {
    const auto outcome = start(contextOf(backend->captureClipboardSelection(fixture.sourceInfo())));
    fixture.desktop.scheduler.advance(599ms);
    EXPECT_FALSE(outcome->finished);
    fixture.desktop.scheduler.advance(1ms);
    ASSERT_TRUE(outcome->finished);
    fixture.desktop.scheduler.runUntilIdle();

    EXPECT_EQ(*outcome->value, std::nullopt);
    EXPECT_EQ(posted(), fixture.commandShortcut(virtual_key::c));
    EXPECT_EQ(pasteboard().contents(), userClipboard);
    EXPECT_EQ(pasteboard().changeCount(), countBefore);
    EXPECT_EQ(log(), std::vector<std::string>{"Clipboard fallback timed out after 600 ms waiting for pasteboard changes."});
}

TEST_F(PasteboardPaths, SuccessfulCopyIsReadThenTheUserContentsComeBack) {
    fixture.copiesText("  hi \n", 90ms);
    fixture.source.info.localizedName = "Notes";

    const auto outcome = start(contextOf(backend->captureClipboardSelection(fixture.sourceInfo())));
    fixture.desktop.scheduler.runUntilIdle();

    ASSERT_TRUE(*outcome->value);
    const auto& context = **outcome->value;
    EXPECT_EQ(context.selectedText.str(), "hi");
    EXPECT_EQ(context.selectionLength, 2);
    EXPECT_EQ(context.selectionEdges, (SelectionEdges{"  ", " \n"}));
    EXPECT_EQ(context.editability, SelectionEditability::editable);
    EXPECT_EQ(context.focusedElementRole, Text("AXTextArea"));
    EXPECT_EQ(context.sourceAppHint, Text("Notes"));
    // The change is seen at the read after 120 ms, then 35 ms settle.
    EXPECT_EQ(elapsedMs(), 155);
    EXPECT_EQ(posted(), fixture.commandShortcut(virtual_key::c));
    EXPECT_EQ(pasteboard().contents(), userClipboard);
    EXPECT_EQ(pasteboard().changeCount(), countBefore + 4);  // the copy, then the clear and write of the restore
    EXPECT_EQ(log(), std::vector<std::string>{"Clipboard fallback produced a selection in 155 ms."});
}

// The real importers of rich copies, answering at once as the virtual clock needs.
class RichTextImporterAtOnce final : public RichTextImporter {
public:
    std::optional<std::string> plainText(std::string_view data, RichTextDocumentType type) const override {
        return QtRichTextImporter().plainText(data, type);
    }
};

// A word processor's copy of two paragraphs and the break after them, and of one line, as it
// offers them (its style sheets and tables left out).
const std::string twoParagraphsRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\widowctrl"
    "{\\s28\\f0\\fs24\\lang1024{\\*\\listtag0}\\abinodiroverride\\ltrch Alpha bravo charlie delta echo foxtrot.}\\par\n"
    "\\pard\\plain\\ltrpar\\ql\\s28\\itap0{\\s28\\f0\\fs24\\lang1024{\\*\\listtag0}\\abinodiroverride\\ltrch Golf hotel "
    "india juliet kilo lima.}{\\s28\\f0\\fs24\\lang1024{\\*\\listtag0}\\par}\n"
    "\\pard\\plain\\ltrpar\\ql\\s28\\itap0{\\s28\\f0\\fs24\\lang1024{\\*\\listtag0}\\par}}";
const std::string twoParagraphsHtml =
    "<html><body>        <div>\n            <p>\nAlpha bravo charlie delta echo foxtrot.\n            </p>\n"
    "            <p class=\"\" style=\"text-align:left\" awml:style=\"Normal\">\nGolf hotel india juliet kilo lima.\n"
    "            </p>\n            <p awml:style=\"Normal\">\n</p>\n</div>\n</body></html>\n";
const std::string oneLineRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\widowctrl"
    "{\\f0\\fs24\\lang1024{\\*\\listtag0}\\abinodiroverride\\ltrch Alpha bravo charlie delta echo foxtrot.}}";
const std::string oneLineHtml =
    "<html><body>        <div>\n            <p>\nAlpha bravo charlie delta echo foxtrot.\n            </p>\n\n"
    "        </div>\n</body>\n</html>\n";

// The text sent keeps the layout the richest form kept; the rewrite goes back between the edges
// of the plain form, since a rich form may close a paragraph, or break a line, that the
// selection never held.
TEST_F(PasteboardPaths, ARewriteGoesBackBetweenTheEdgesOfThePlainFormOfTheCopy) {
    struct Case {
        std::string name;
        std::optional<std::string> plain;
        std::optional<std::string> rtf;
        std::optional<std::string> html;
        std::string sent;
        std::string pasted;
    };
    const std::vector<Case> cases{
        {"a word processor's two paragraphs", std::string("Alpha bravo charlie delta echo foxtrot.\nGolf hotel india "
                                                          "juliet kilo lima.\n\0", 76),
         twoParagraphsRtf + '\0', twoParagraphsHtml,
         "Alpha bravo charlie delta echo foxtrot.\nGolf hotel india juliet kilo lima.", "REWRITE\n"},
        {"a word processor's line", std::string("Alpha bravo charlie delta echo foxtrot.\0", 40), oneLineRtf + '\0',
         oneLineHtml, "Alpha bravo charlie delta echo foxtrot.", "REWRITE"},
        {"RTF closing its last paragraph", "word", "{\\rtf1 word\\par}", std::nullopt, "word", "REWRITE"},
        {"HTML ending in a line break", "word", std::nullopt, "word<br>", "word", "REWRITE"},
        {"HTML starting with a line break", "word", std::nullopt, "<br>word", "word", "REWRITE"},
        {"a space only the plain form ends in", "one two ", "{\\rtf1 one\\line two}", std::nullopt, "one\ntwo",
         "REWRITE "},
        {"CR LF ending the plain form", "one two\r\n", "{\\rtf1 one\\line two\\par}", std::nullopt, "one\ntwo",
         "REWRITE\r\n"},
        {"no plain form", std::nullopt, "{\\rtf1 word\\par}", std::nullopt, "word", "REWRITE\n"},
    };
    RichTextImporterAtOnce importer;
    const CapturePlatform simulated = fixture.platform();
    const AccessibilityContextCaptureService capture(CapturePlatform{
        simulated.accessibility, simulated.trust, simulated.pasteboard, simulated.keyboard, simulated.workspace,
        simulated.eventMonitors, importer, simulated.scheduler, simulated.log});
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        PasteboardItem copied;
        if (testCase.plain) copied.entries.push_back({std::string(pasteboard_type::plainText), *testCase.plain});
        if (testCase.rtf) copied.entries.push_back({std::string(pasteboard_type::rtf), *testCase.rtf});
        if (testCase.html) copied.entries.push_back({std::string(pasteboard_type::html), *testCase.html});
        fixture.source.copyDelay = 50ms;
        fixture.source.copiedItems = {copied};

        const auto outcome = start(capture.captureSelection(fixture.sourceInfo()));
        fixture.desktop.scheduler.runUntilIdle();
        ASSERT_TRUE(outcome->value) << describeError(outcome->error);
        EXPECT_EQ(outcome->value->selectedText.str(), testCase.sent);
        EXPECT_EQ(outcome->value->selectionEdges.around("REWRITE"), testCase.pasted);
    }
}

// A source busy when the copy was asked for copies later: that copy is undone when it comes
// within a few seconds, and another program's copy meanwhile is the user's and stays. The copy
// is asked for at 0 ms and given up at 600 ms; the watch lasts until 3600 ms.
struct LateCopyCase {
    std::string name;
    std::function<void(PasteboardPaths&)> script;
    std::vector<PasteboardItem> clipboardAfter;

    friend void PrintTo(const LateCopyCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class LateCopy : public PasteboardPaths, public ::testing::WithParamInterface<LateCopyCase> {};

TEST_P(LateCopy, IsUndoneOnlyWhenItIsTheSourcesWithinTheWatch) {
    GetParam().script(*this);
    const auto outcome = start(contextOf(backend->captureClipboardSelection(fixture.sourceInfo())));
    fixture.desktop.scheduler.runUntilIdle();
    EXPECT_EQ(*outcome->value, std::nullopt);
    EXPECT_EQ(pasteboard().contents(), GetParam().clipboardAfter);
}

const InputEvent keyC{.type = InputEventType::keyDown, .keyCode = virtual_key::c, .modifierFlags = modifierFlags::control};
const InputEvent click{.type = InputEventType::leftMouseDown};

INSTANTIATE_TEST_SUITE_P(
    Copies, LateCopy,
    ::testing::Values(
        // Mirvel's own Command+C reaches the monitors as the user's keys do.
        LateCopyCase{"the source's late copy", [](PasteboardPaths& t) { t.fixture.copiesText("late", 1500ms); },
                     userClipboard},
        LateCopyCase{"the source's late copy after Mirvel's keys were heard late",
                     [](PasteboardPaths& t) {
                         t.fixture.desktop.postedKeysHeardAfter = 800ms;
                         t.fixture.copiesText("late", 1500ms);
                     },
                     userClipboard},
        LateCopyCase{"a copy after the watch", [](PasteboardPaths& t) { t.fixture.copiesText("late", 4000ms); },
                     {textItem("late")}},
        LateCopyCase{"another program's copy",
                     [](PasteboardPaths& t) {
                         t.fixture.desktop.after(1000ms, [&t] { t.pasteboard().replaceContents({textItem("mine")}, 200); });
                     },
                     {textItem("mine")}},
        LateCopyCase{"the source's late copy that a clipboard manager takes over at once",
                     [](PasteboardPaths& t) {
                         t.fixture.copiesText("late", 1520ms);
                         t.fixture.desktop.after(1530ms, [&t] { t.managerTakesOver(); });
                     },
                     userClipboard},
        // The user pressed a key or a button in another application since the copy was asked
        // for: the copy that follows may be the user's.
        LateCopyCase{"a copy after the user's Command+C while Mirvel's copy was awaited",
                     [](PasteboardPaths& t) {
                         t.userPresses(300ms, keyC, true);
                         t.fixture.copiesText("late", 1500ms);
                     },
                     {textItem("late")}},
        LateCopyCase{"a copy after the user's Command+C heard before Mirvel's own",
                     [](PasteboardPaths& t) {
                         t.fixture.desktop.postedKeysHeardAfter = 40ms;
                         t.userPresses(10ms, keyC, true);
                         t.fixture.copiesText("late", 1500ms);
                     },
                     {textItem("late")}},
        LateCopyCase{"a copy after a key the user pressed during the watch",
                     [](PasteboardPaths& t) {
                         t.userPresses(1000ms, keyC, true);
                         t.fixture.copiesText("late", 1500ms);
                     },
                     {textItem("late")}},
        LateCopyCase{"a copy after a click in another application",
                     [](PasteboardPaths& t) {
                         t.userPresses(1000ms, click, true);
                         t.fixture.copiesText("late", 1500ms);
                     },
                     {textItem("late")}},
        // Nothing done in Mirvel's own windows, nor a modifier alone, copies in the source.
        LateCopyCase{"the source's late copy after a click in one of Mirvel's windows",
                     [](PasteboardPaths& t) {
                         t.userPresses(1000ms, click, false);
                         t.fixture.copiesText("late", 1500ms);
                     },
                     userClipboard},
        LateCopyCase{"the source's late copy after keys typed in one of Mirvel's windows",
                     [](PasteboardPaths& t) {
                         t.userPresses(300ms, keyC, false);
                         t.userPresses(1000ms, {.type = InputEventType::keyDown, .keyCode = 0}, false);
                         t.fixture.copiesText("late", 1500ms);
                     },
                     userClipboard},
        LateCopyCase{"the source's late copy after a modifier alone",
                     [](PasteboardPaths& t) {
                         t.userPresses(1000ms, {.type = InputEventType::flagsChanged, .keyCode = virtual_key::control}, true);
                         t.fixture.copiesText("late", 1500ms);
                     },
                     userClipboard}),
    [](const ::testing::TestParamInfo<LateCopyCase>& info) {
        std::string name = info.param.name;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// Another program may write to the clipboard while the capture waits for the source's copy: what
// it wrote is the user's clipboard from then on, never the selection, and comes back after the
// copy. A clipboard manager that takes the source's copy over at once holds the source's copy.
// The source copies "selection" after 100 ms unless a case says otherwise.
struct AwaitedCopyCase {
    std::string name;
    std::function<void(PasteboardPaths&)> script;
    std::optional<std::string> selected;
    std::vector<PasteboardItem> clipboardAfter;

    friend void PrintTo(const AwaitedCopyCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class AwaitedCopy : public PasteboardPaths, public ::testing::WithParamInterface<AwaitedCopyCase> {};

TEST_P(AwaitedCopy, IsTheSourcesAndLeavesAnotherProgramsCopyInPlace) {
    fixture.copiesText("selection", 100ms);
    GetParam().script(*this);
    const auto outcome = start(contextOf(backend->captureClipboardSelection(fixture.sourceInfo())));
    fixture.desktop.scheduler.runUntilIdle();
    ASSERT_TRUE(outcome->finished);
    EXPECT_EQ(*outcome->value ? std::optional((*outcome->value)->selectedText.str()) : std::nullopt, GetParam().selected);
    EXPECT_EQ(pasteboard().contents(), GetParam().clipboardAfter);
}

const PasteboardItem richItem{{{std::string(pasteboard_type::plainText), "mine"}, {std::string(pasteboard_type::html), "<b>mine</b>"}}};

INSTANTIATE_TEST_SUITE_P(
    Copies, AwaitedCopy,
    ::testing::Values(
        AwaitedCopyCase{"another program's copy before the source's",
                        [](PasteboardPaths& t) {
                            t.fixture.desktop.after(50ms, [&t] { t.pasteboard().replaceContents({textItem("mine")}, 200); });
                        },
                        "selection", {textItem("mine")}},
        AwaitedCopyCase{"another program's copy and none from the source",
                        [](PasteboardPaths& t) {
                            t.fixture.source.copyDelay = std::nullopt;
                            t.fixture.desktop.after(50ms, [&t] { t.pasteboard().replaceContents({textItem("mine")}, 200); });
                        },
                        std::nullopt, {textItem("mine")}},
        AwaitedCopyCase{"a clipboard manager that puts the user's clipboard back before the source's copy",
                        [](PasteboardPaths& t) { t.fixture.desktop.after(50ms, [&t] { t.managerTakesOver(); }); },
                        "selection", userClipboard},
        AwaitedCopyCase{"the source's copy that a clipboard manager takes over before it is seen",
                        [](PasteboardPaths& t) {
                            t.fixture.copiesText("selection", 90ms);
                            t.fixture.desktop.after(95ms, [&t] { t.managerTakesOver(); });
                        },
                        "selection", userClipboard},
        AwaitedCopyCase{"the source's copy that a clipboard manager takes over as it settles",
                        [](PasteboardPaths& t) { t.fixture.desktop.after(130ms, [&t] { t.managerTakesOver(); }); },
                        "selection", userClipboard},
        // Nothing can bring back a copy that cannot be saved once the source's copy replaces it.
        AwaitedCopyCase{"another program's copy that cannot be saved",
                        [](PasteboardPaths& t) {
                            t.fixture.desktop.after(50ms, [&t] {
                                t.pasteboard().replaceContents({richItem}, 200);
                                t.pasteboard().unreadableTypes = {std::string(pasteboard_type::html)};
                            });
                        },
                        std::nullopt, {textItem("selection")}}),
    [](const ::testing::TestParamInfo<AwaitedCopyCase>& info) {
        std::string name = info.param.name;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// Mirvel's own key-down is known by its key wherever it is heard: in one of Mirvel's windows
// when one had the keyboard as it was heard, and under no name when the desktop's first keyboard
// layout has no Latin letters. Every other key-down in another application is the user's.
TEST(UserInputSignal, TakesMirvelsOwnKeyDownForNoneOfTheUsers) {
    struct Heard {
        InputEvent event;
        bool inAnotherApplication;
    };
    const InputEvent keyX{.type = InputEventType::keyDown, .keyCode = 7};
    const InputEvent unnamed{.type = InputEventType::keyDown, .keyCode = unmappedVirtualKeyCode};
    struct Case {
        std::string name;
        std::vector<Heard> heard;
        bool userWentOn;
    };
    const std::vector<Case> cases{
        {"Mirvel's key", {{keyC, true}}, false},
        {"Mirvel's key, then the user's", {{keyC, true}, {keyC, true}}, true},
        {"Mirvel's key heard in its window, then the user's elsewhere", {{keyC, false}, {keyC, true}}, true},
        {"the user's key in Mirvel's window, then Mirvel's key", {{keyX, false}, {keyC, true}}, false},
        {"the user's other key, then Mirvel's", {{keyX, true}, {keyC, true}}, true},
        {"Mirvel's key under no name", {{unnamed, true}}, false},
        {"Mirvel's key under no name, then the user's", {{unnamed, true}, {unnamed, true}}, true},
    };
    SimulatedEventMonitors monitors;
    SimulatedKeyboard keyboard;
    for (const auto& testCase : cases) {
        const auto monitor = std::make_shared<UserInputMonitor>(monitors);
        const UserInputSignal signal(monitor);
        ASSERT_TRUE(monitor->post(keyboard, commandShortcutKeys(virtual_key::c)));
        for (const auto& [event, inAnotherApplication] : testCase.heard) {
            inAnotherApplication ? monitors.deliverGlobal(event) : monitors.deliverLocal(event);
        }
        EXPECT_EQ(signal.hasFired(), testCase.userWentOn) << testCase.name;
    }
    {
        const auto monitor = std::make_shared<UserInputMonitor>(monitors);
        UserInputSignal first(monitor);
        const UserInputSignal moved(std::move(first));
        const UserInputSignal second(monitor);
        EXPECT_EQ(monitors.monitors().size(), 2u);
    }
    EXPECT_TRUE(monitors.monitors().empty()) << "a signal left its monitors behind";
}

// Every copy and paste posts its keys through one monitor, so a key-down Mirvel posted is the
// user's for no signal: not for a watch made before it, nor for one made after it was posted
// but before it was heard. Keys posted while no signal listens are not waited for.
TEST(UserInputSignal, TakesTheKeysOfEveryCopyAndPasteForNoneOfTheUsers) {
    const InputEvent keyV{.type = InputEventType::keyDown, .keyCode = virtual_key::v, .modifierFlags = modifierFlags::control};
    SimulatedEventMonitors monitors;
    SimulatedKeyboard keyboard;
    const auto monitor = std::make_shared<UserInputMonitor>(monitors);
    const UserInputSignal olderWatch(monitor);
    ASSERT_TRUE(monitor->post(keyboard, commandShortcutKeys(virtual_key::c)));
    const UserInputSignal newerCopy(monitor);
    ASSERT_TRUE(monitor->post(keyboard, commandShortcutKeys(virtual_key::c)));
    ASSERT_TRUE(monitor->post(keyboard, commandShortcutKeys(virtual_key::v)));
    for (const auto& event : {keyC, keyC, keyV}) monitors.deliverGlobal(event);
    EXPECT_FALSE(olderWatch.hasFired());
    EXPECT_FALSE(newerCopy.hasFired());
    monitors.deliverGlobal(keyV);
    EXPECT_TRUE(olderWatch.hasFired());
    EXPECT_TRUE(newerCopy.hasFired());

    // Keys that could not be posted are not waited for either.
    keyboard.refusesEvents = true;
    const UserInputSignal afterRefusal(monitor);
    EXPECT_FALSE(monitor->post(keyboard, commandShortcutKeys(virtual_key::c)));
    monitors.deliverGlobal(keyC);
    EXPECT_TRUE(afterRefusal.hasFired());
}

TEST(UserInputSignal, ForgetsTheKeysPostedWhileNoSignalListens) {
    SimulatedEventMonitors monitors;
    SimulatedKeyboard keyboard;
    const auto monitor = std::make_shared<UserInputMonitor>(monitors);
    ASSERT_TRUE(monitor->post(keyboard, commandShortcutKeys(virtual_key::c)));
    {
        const UserInputSignal earlier(monitor);
        ASSERT_TRUE(monitor->post(keyboard, commandShortcutKeys(virtual_key::c)));
    }
    const UserInputSignal signal(monitor);
    monitors.deliverGlobal(keyC);
    EXPECT_TRUE(signal.hasFired()) << "a key Mirvel posted while no signal listened is taken for one heard later";
}

TEST_F(PasteboardPaths, CopyWithoutTextRestoresAndReportsNothing) {
    fixture.source.copyDelay = 10ms;
    fixture.source.copiedItems = {PasteboardItem{{{"public.png", "\x89PNG"}}}};

    const auto outcome = start(contextOf(backend->captureClipboardSelection(fixture.sourceInfo())));
    fixture.desktop.scheduler.runUntilIdle();

    EXPECT_EQ(*outcome->value, std::nullopt);
    EXPECT_EQ(pasteboard().contents(), userClipboard);
    EXPECT_EQ(pasteboard().changeCount(), countBefore + 4);
    EXPECT_EQ(posted(), fixture.commandShortcut(virtual_key::c));
    EXPECT_EQ(log(), std::vector<std::string>{"Clipboard fallback found no textual selection after 75 ms."});
}

TEST_F(PasteboardPaths, EmptyPasteboardStaysEmptyAfterCopyOrPaste) {
    pasteboard().clearContents();
    fixture.copiesText("picked");
    const auto captured = start(contextOf(backend->captureClipboardSelection(fixture.sourceInfo())));
    fixture.desktop.scheduler.runUntilIdle();
    ASSERT_TRUE(*captured->value);
    EXPECT_TRUE(pasteboard().contents().empty());

    const auto replaced = start(pasted(backend->replaceSelection("rewrite", fixture.sourceInfo())));
    fixture.desktop.scheduler.runUntilIdle();
    EXPECT_EQ(replaced->value, true);
    EXPECT_EQ(fixture.source.pastedTexts, (std::vector<std::optional<std::string>>{"rewrite"}));
    EXPECT_TRUE(pasteboard().contents().empty());
}

TEST_F(PasteboardPaths, CopyShortcutThatCannotBePostedTouchesNothing) {
    fixture.desktop.keyboard.refusesEvents = true;
    const auto outcome = start(contextOf(backend->captureClipboardSelection(fixture.sourceInfo())));
    fixture.desktop.scheduler.runUntilIdle();
    EXPECT_EQ(*outcome->value, std::nullopt);
    EXPECT_EQ(pasteboard().contents(), userClipboard);
    EXPECT_EQ(pasteboard().changeCount(), countBefore);
    EXPECT_EQ(log(), std::vector<std::string>{"Clipboard fallback could not synthesize the copy shortcut."});
}

// Every way a replacement can end, with the user's clipboard, the change count and the keys
// afterwards.
struct ReplacementCase {
    std::string name;
    std::function<void(PasteboardPaths&)> script;
    std::optional<ContextCaptureError::Kind> failure;
    std::vector<PasteboardItem> finalContents;
    std::int64_t changeCountDelta;
    bool pastePosted;
    std::vector<std::string> backendLog;
    // What the source pasted, and the selection as it was captured.
    std::vector<std::optional<std::string>> pasted = {};
    std::optional<std::string> capturedText = std::nullopt;
    bool capturedUnconfirmed = false;
};

class ReplacementPaths : public PasteboardPaths, public ::testing::WithParamInterface<ReplacementCase> {};

TEST_P(ReplacementPaths, LeaveThePasteboardAsTheUserExpects) {
    const auto& testCase = GetParam();
    fixture.desktop.workspace.frontmost = std::nullopt;  // Mirvel's panel was in front
    testCase.script(*this);

    const auto outcome = start(service.replaceSelection("rewrite", fixture.sourceInfo(),
                                                        captured(testCase.capturedText, testCase.capturedUnconfirmed)));
    fixture.desktop.scheduler.runUntilIdle();

    ASSERT_TRUE(outcome->finished);
    if (!testCase.failure) {
        EXPECT_EQ(outcome->value, true);
    } else {
        EXPECT_EQ(errorKind(*outcome), testCase.failure);
    }
    EXPECT_EQ(fixture.source.pastedTexts, testCase.pasted);
    EXPECT_EQ(pasteboard().contents(), testCase.finalContents);
    EXPECT_EQ(pasteboard().changeCount(), countBefore + testCase.changeCountDelta);
    EXPECT_EQ(posted(), testCase.pastePosted ? fixture.commandShortcut(virtual_key::v) : std::vector<KeyEvent>{});
    auto lines = log();
    lines.pop_back();  // the service's own final line
    EXPECT_EQ(lines, testCase.backendLog);
}

const std::string activationLine =
    "Requested source app activation for selection replacement. Window activation returned true.";
const std::string selectionChangedLine =
    "Skipping selection replacement because the selection changed since it was captured.";
using Kind = ContextCaptureError::Kind;

// The source's window 7 held the selection; it has a second window, 8.
void twoWindows(PasteboardPaths& t) {
    t.fixture.source.info.windowId = 7;
    t.fixture.source.windows = {7, 8};
}

INSTANTIATE_TEST_SUITE_P(
    AllPaths, ReplacementPaths,
    ::testing::Values(
        ReplacementCase{"untrusted", [](PasteboardPaths& t) { t.fixture.desktop.trust.trusted = false; },
                        Kind::replacementFailed, userClipboard, 0, false,
                        {"Skipping selection replacement because Accessibility access is unavailable."}},
        ReplacementCase{"write refused", [](PasteboardPaths& t) { t.pasteboard().writesToRefuse = 1; },
                        Kind::replacementFailed, userClipboard, 3, false,
                        {"Selection replacement could not write the rewrite to the pasteboard."}},
        ReplacementCase{"never frontmost", [](PasteboardPaths& t) { t.fixture.source.activationDelay = std::nullopt; },
                        Kind::replacementFailed, userClipboard, 4, false,
                        {activationLine,
                         "Selection replacement timed out while waiting for the source app to become frontmost."}},
        ReplacementCase{"paste refused", [](PasteboardPaths& t) { t.fixture.desktop.keyboard.refusesEvents = true; },
                        Kind::replacementFailed, userClipboard, 4, false,
                        {activationLine, "Selection replacement could not synthesize the paste shortcut."}},
        ReplacementCase{"success", [](PasteboardPaths&) {}, std::nullopt, userClipboard, 4, true, {activationLine},
                        {"rewrite"}},
        ReplacementCase{"foreign write after the paste",
                        [](PasteboardPaths& t) {
                            t.fixture.desktop.after(700ms, [&t] { t.pasteboard().replaceWithText("user copied"); });
                        },
                        std::nullopt, {textItem("user copied")}, 4, true, {activationLine}, {"rewrite"}},
        // A target busy for a second and a half still gets the rewrite, not the user's clipboard.
        ReplacementCase{"slow target", [](PasteboardPaths& t) { t.fixture.source.pasteDelay = 1500ms; }, std::nullopt,
                        userClipboard, 4, true, {activationLine}, {"rewrite"}},
        ReplacementCase{"never fetched", [](PasteboardPaths& t) { t.fixture.source.pasteDelay = std::nullopt; },
                        Kind::rewriteNotTaken, userClipboard, 4, true,
                        {activationLine, "Selection replacement gave up because the source app never fetched the rewrite."}},
        // A clipboard manager reading the new entry is not the target taking its paste.
        ReplacementCase{"fetched only by another program",
                        [](PasteboardPaths& t) {
                            t.fixture.source.pasteDelay = std::nullopt;
                            t.fixture.desktop.after(250ms, [&t] { t.pasteboard().fetch(pasteboard_type::plainText, 200); });
                        },
                        Kind::rewriteNotTaken, userClipboard, 4, true,
                        {activationLine, "Selection replacement gave up because the source app never fetched the rewrite."}},
        ReplacementCase{"another window of the source in front",
                        [](PasteboardPaths& t) {
                            twoWindows(t);
                            t.fixture.desktop.workspace.frontmost = CaptureDesktop::sourcePid;
                            t.fixture.desktop.workspace.frontmostWindow = 8;
                        },
                        Kind::selectionChanged, userClipboard, 0, false, {selectionChangedLine}},
        ReplacementCase{"the source window is gone",
                        [](PasteboardPaths& t) {
                            twoWindows(t);
                            t.fixture.source.windows = {8};
                        },
                        Kind::replacementFailed, userClipboard, 4, false,
                        {"Requested source app activation for selection replacement. Window activation "
                         "returned false.",
                         "Selection replacement timed out while waiting for the source app to become frontmost."}},
        // The user selected something else in the source while the panel stayed pinned.
        ReplacementCase{"selection changed in the source",
                        [](PasteboardPaths& t) { t.field->setText(ax::selectedText, "another sentence"); },
                        Kind::selectionChanged, userClipboard, 4, false, {activationLine, selectionChangedLine}, {},
                        "the captured sentence"},
        ReplacementCase{"selection changed in the source in front",
                        [](PasteboardPaths& t) {
                            t.field->setText(ax::selectedText, "another sentence");
                            t.fixture.desktop.workspace.frontmost = CaptureDesktop::sourcePid;
                        },
                        Kind::selectionChanged, userClipboard, 0, false, {selectionChangedLine}, {},
                        "the captured sentence"},
        ReplacementCase{"selection as captured",
                        [](PasteboardPaths& t) { t.field->setText(ax::selectedText, "the captured\nsentence "); },
                        std::nullopt, userClipboard, 4, true, {activationLine}, {"rewrite"}, "the captured sentence"},
        // The selection may hold more than the capture could confirm: nothing is pasted over it,
        // though it reads as captured.
        ReplacementCase{"a capture never confirmed whole",
                        [](PasteboardPaths& t) { t.field->setText(ax::selectedText, "the captured sentence"); },
                        Kind::selectionNotConfirmed, userClipboard, 0, false,
                        {"Skipping selection replacement because the selection was never confirmed whole."}, {},
                        "the captured sentence", true}),
    [](const ::testing::TestParamInfo<ReplacementCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// An application busy for a moment used up the replacement's read time; while the replacement
// waits for the application to take the text, a new press reads the selection with read time
// of its own.
TEST_F(PasteboardPaths, AReplacementWaitingForItsTextLeavesANewCaptureItsOwnReadTime) {
    field->setText(ax::selectedText, "the captured sentence");
    fixture.source.pasteDelay = std::nullopt;
    fixture.desktop.accessibility.setReadDuration(200ms, fixture.desktop.scheduler);
    const auto replaced = start(service.replaceSelection("rewrite", fixture.sourceInfo(), captured("the captured sentence")));
    fixture.desktop.scheduler.advance(1000ms);
    ASSERT_FALSE(replaced->finished) << "the replacement no longer waits for its text to be taken";
    fixture.desktop.accessibility.setReadDuration(0ms, fixture.desktop.scheduler);

    const auto captured = start(service.captureSelection(fixture.sourceInfo()));
    fixture.desktop.scheduler.runUntilIdle();
    ASSERT_TRUE(captured->value) << describeError(captured->error);
    const auto lines = log();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.starts_with("Captured selection through Accessibility"); }),
              lines.end());
}

// A replacement waiting for its turn at the pasteboard, behind another whose text the source
// never takes, has read nothing yet; nor has a capture that waits for the shortcut's keys to be
// let go. Two presses meanwhile in an application slow to answer (each capture makes 30 reads of
// 10 ms), one after the other or the second while the first reads, both read the selection,
// and what it is, with read time of their own.
class ReadTimeOfTheirOwn : public PasteboardPaths, public ::testing::WithParamInterface<bool> {};

TEST_P(ReadTimeOfTheirOwn, OperationsWaitingForTheirTurnLeaveCapturesMeanwhileTheirOwnReadTime) {
    const bool together = GetParam();
    auto& scheduler = fixture.desktop.scheduler;
    fixture.source.pasteDelay = std::nullopt;
    const auto earlier = start(service.replaceSelection("earlier rewrite", fixture.sourceInfo()));
    scheduler.advance(100ms);  // pasted, the pass held for the fetch
    const auto waiting = start(service.replaceSelection("rewrite", fixture.sourceInfo()));
    field->setText(ax::selectedText, "the selected sentence");
    fixture.desktop.accessibility.setReadDuration(10ms, scheduler);

    const auto first = start(service.captureSelection(fixture.sourceInfo()));
    if (!together) scheduler.advance(80ms);  // settled and read
    const auto second = start(service.captureSelection(fixture.sourceInfo()));
    scheduler.advance(80ms);
    ASSERT_FALSE(waiting->finished) << "the replacement did not wait for its turn";
    fixture.desktop.accessibility.setReadDuration(0ms, scheduler);
    scheduler.runUntilIdle();

    for (const auto& capture : {first, second}) {
        ASSERT_TRUE(capture->value) << describeError(capture->error);
        EXPECT_EQ(capture->value->editability, SelectionEditability::editable);
        EXPECT_EQ(capture->value->focusedElementRole, Text("AXTextArea"));
    }
    // Neither text is taken, as the source never takes one.
    EXPECT_EQ(errorKind(*earlier), ContextCaptureError::Kind::rewriteNotTaken);
    EXPECT_EQ(errorKind(*waiting), ContextCaptureError::Kind::rewriteNotTaken);
}

INSTANTIATE_TEST_SUITE_P(Presses, ReadTimeOfTheirOwn, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TheSecondWhileTheFirstReads" : "OneAfterTheOther");
                         });

// A reading that cannot show that it holds the whole selection (joined from a word processor's
// paragraphs, of which it publishes only those on screen, or a paragraph's part that reaches its
// edge) is checked against a copy, the application's own word for the selection. A copy of the
// same text confirms the reading, with the line breaks it shows at the ends; a copy of other or
// more text is the selection; without a copy the reading is answered, marked unconfirmed. A word
// processor's copy prints the labels of list paragraphs, which their text does not hold.
TEST_F(PasteboardPaths, AReadingThatCannotShowItIsWholeIsConfirmedByACopy) {
    struct Case {
        const char* name;
        std::string read;
        std::optional<std::string> copied;
        std::string text;
        SelectionEdges edges;
        bool unconfirmed = false;
    };
    const Case cases[] = {
        {"the copy shows the line break before it", "Golf hotel.", "\nGolf hotel.", "Golf hotel.", {"\n", "", true}},
        {"the copy has no edges", "Golf hotel.", "Golf hotel.", "Golf hotel.", {"", "", true}},
        {"no copy comes", "Golf hotel.", std::nullopt, "Golf hotel.", {"", "", true}, true},
        {"the copy holds the paragraphs off screen too", "Paragraph 1.\nParagraph 2.",
         "Paragraph 1.\nParagraph 2.\nParagraph 3.\n", "Paragraph 1.\nParagraph 2.\nParagraph 3.", {"", "\n", true}},
        {"the copy holds other words", "Golf hotel.", "Mike november.", "Mike november.", {"", "", true}},
        {"the copy prints the list's labels", "After the table.\nFirst item\n",
         "After the table.\n    1. First item\n    2. ", "After the table.\nFirst item", {"", "\n", true}},
        {"the copy holds more of the list", "Intro.\nAlpha item",
         "Intro.\n    1. Alpha item\n        a) Nested one\n    2. Bravo item\n",
         "Intro.\nAlpha item\nNested one\nBravo item", {"", "\n", true}},
        {"a number its author typed", "  1. Typed by hand", "  1. Typed by hand", "1. Typed by hand", {"  ", "", true}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        CaptureDesktop desktop("Writer");
        auto document = desktop.element("AXDocument");
        auto paragraph = desktop.element("AXStaticText");
        document->appendChild(paragraph);
        desktop.focus(paragraph);
        document->set(ax::editable, {true});
        document->set(ax::selectedText, {AccessibilityUnconfirmedSelection{entry.read}});
        if (entry.copied) desktop.copiesText(*entry.copied);
        AccessibilityContextCaptureService capture(desktop.platform());

        const auto outcome = start(capture.captureSelection(desktop.sourceInfo()));
        desktop.desktop.scheduler.runUntilIdle();
        ASSERT_TRUE(outcome->value) << describeError(outcome->error);
        EXPECT_EQ(outcome->value->selectedText, Text(entry.text));
        EXPECT_EQ(outcome->value->selectionEdges, entry.edges);
        EXPECT_EQ(outcome->value->unconfirmed, entry.unconfirmed);
        // What the reading tells of the element stays, whatever text the copy gave.
        EXPECT_EQ(outcome->value->editability, SelectionEditability::editable);
        EXPECT_EQ(outcome->value->focusedElementRole, Text("AXDocument"));
    }
}

// A copy taken because the accessibility interface read no selection is the source's own text
// as well: a word processor's without its list labels, pasted back as the word processor needs,
// whether the focus is in its page or on the pane around it. Another program's indented numbers
// are its text.
TEST_F(PasteboardPaths, ACopyFromAWordProcessorLeavesOutItsListLabels) {
    enum class Focus { paragraph, paneAroundThePage, editor };
    for (const Focus focus : {Focus::paragraph, Focus::paneAroundThePage, Focus::editor}) {
        SCOPED_TRACE(static_cast<int>(focus));
        const bool wordProcessor = focus != Focus::editor;
        CaptureDesktop desktop("Writer");
        auto paragraph = desktop.element("AXStaticText");
        auto document = desktop.element("AXDocument");
        auto pane = desktop.element("AXGroup");
        if (wordProcessor) document->appendChild(paragraph);
        pane->appendChild(desktop.element("AXScrollArea")->appendChild(document).shared_from_this());
        desktop.focus(focus == Focus::paneAroundThePage ? pane : paragraph);
        desktop.copiesText("    1. First item\n    2. Second item\n");
        AccessibilityContextCaptureService capture(desktop.platform());

        const auto outcome = start(capture.captureSelection(desktop.sourceInfo()));
        desktop.desktop.scheduler.runUntilIdle();
        ASSERT_TRUE(outcome->value) << describeError(outcome->error);
        if (wordProcessor) {
            EXPECT_EQ(outcome->value->selectedText, Text("First item\nSecond item"));
            EXPECT_EQ(outcome->value->selectionEdges, (SelectionEdges{"", "\n", true}));
        } else {
            EXPECT_EQ(outcome->value->selectedText, Text("1. First item\n    2. Second item"));
            EXPECT_EQ(outcome->value->selectionEdges, (SelectionEdges{"    ", "\n"}));
        }
    }
}

// A capture in an application stalled for a moment spends its read time and falls back to a
// copy, which the application is slow to make; a press meanwhile, once the application answers
// and the selection shows, reads it and what it is with read time of its own, and both captures
// end with their selections.
TEST_F(PasteboardPaths, ACaptureWaitingForItsCopyLeavesACaptureMeanwhileItsOwnReadTime) {
    auto& scheduler = fixture.desktop.scheduler;
    fixture.desktop.accessibility.setReadDuration(100ms, scheduler);
    fixture.copiesText("the copied sentence", 500ms);
    const auto waiting = start(service.captureSelection(fixture.sourceInfo()));
    scheduler.advance(100ms);
    ASSERT_EQ(posted().size(), 4u) << "the first capture did not ask for its copy";
    ASSERT_FALSE(waiting->finished) << "the first capture did not wait for its copy";

    fixture.desktop.accessibility.setReadDuration(10ms, scheduler);
    field->setText(ax::selectedText, "the selected sentence");
    const auto meanwhile = start(service.captureSelection(fixture.sourceInfo()));
    scheduler.runUntilIdle();

    ASSERT_TRUE(meanwhile->value) << describeError(meanwhile->error);
    EXPECT_EQ(meanwhile->value->selectedText, Text("the selected sentence"));
    EXPECT_EQ(meanwhile->value->editability, SelectionEditability::editable);
    EXPECT_EQ(meanwhile->value->focusedElementRole, Text("AXTextArea"));
    ASSERT_TRUE(waiting->value) << describeError(waiting->error);
    EXPECT_EQ(waiting->value->selectedText, Text("the copied sentence"));
}

// A replacement that spent its read time checking the selection in a stalled application pauses
// before its paste; a capture whose keys were let go meanwhile reads with read time of its own.
TEST_F(PasteboardPaths, AReplacementPausingBeforeItsPasteLeavesACaptureMeanwhileItsOwnReadTime) {
    auto& scheduler = fixture.desktop.scheduler;
    field->setText(ax::selectedText, "the selected sentence");
    const auto capture = start(service.captureSelection(fixture.sourceInfo()));
    scheduler.advance(10ms);
    fixture.desktop.accessibility.setReadDuration(100ms, scheduler);
    const auto replacement =
        start(service.replaceSelection("rewrite", fixture.sourceInfo(), captured("the selected sentence")));
    fixture.desktop.accessibility.setReadDuration(10ms, scheduler);
    scheduler.runUntilIdle();

    ASSERT_TRUE(capture->value) << describeError(capture->error);
    EXPECT_EQ(capture->value->selectedText, Text("the selected sentence"));
    EXPECT_EQ(capture->value->editability, SelectionEditability::editable);
    EXPECT_EQ(capture->value->focusedElementRole, Text("AXTextArea"));
    EXPECT_TRUE(replacement->finished);
}

TEST_F(PasteboardPaths, ReplacementPastesTheRewriteWithMarkersAndRestoresAfterASecond) {
    fixture.desktop.workspace.frontmost = std::nullopt;
    fixture.source.activationDelay = 100ms;
    std::optional<std::vector<PasteboardItem>> atPaste;
    fixture.desktop.keyboard.onPost = [&, deliver = fixture.desktop.keyboard.onPost](const std::vector<KeyEvent>& events) {
        atPaste = pasteboard().contents();
        deliver(events);
    };
    const auto outcome = start(service.replaceSelection("rewrite", fixture.sourceInfo()));

    fixture.desktop.scheduler.advance(199ms);  // frontmost seen at the 120 ms test, paste 80 ms later
    EXPECT_FALSE(atPaste);
    fixture.desktop.scheduler.advance(1ms);
    ASSERT_TRUE(atPaste);
    EXPECT_EQ(*atPaste, (std::vector<PasteboardItem>{PasteboardItem{{{"public.utf8-plain-text", "rewrite"},
                                                                       {"org.nspasteboard.TransientType", ""},
                                                                       {"org.nspasteboard.AutoGeneratedType", ""}}}}));
    fixture.desktop.scheduler.advance(1039ms);
    EXPECT_NE(pasteboard().contents(), userClipboard);
    fixture.desktop.scheduler.advance(1ms);
    EXPECT_EQ(pasteboard().contents(), userClipboard);
    EXPECT_EQ(outcome->value, true);
    EXPECT_EQ(fixture.source.pastedTexts, (std::vector<std::optional<std::string>>{"rewrite"}));
    EXPECT_EQ(fixture.desktop.workspace.activationRequests, std::vector<pid_t>{CaptureDesktop::sourcePid});
    EXPECT_EQ(log().back(), "Replaced the selection in Notes in 1240 ms.");
}

TEST_F(PasteboardPaths, ReplacementIntoTheFrontmostAppPastesAfterEightyMilliseconds) {
    fixture.source.reportsActive = true;
    fixture.desktop.workspace.frontmost = std::nullopt;
    const auto outcome = start(service.replaceSelection("rewrite", fixture.sourceInfo()));
    fixture.desktop.scheduler.advance(79ms);
    EXPECT_TRUE(posted().empty());
    fixture.desktop.scheduler.advance(1ms);
    EXPECT_EQ(posted(), fixture.commandShortcut(virtual_key::v));
    fixture.desktop.scheduler.runUntilIdle();
    EXPECT_EQ(outcome->value, true);
}

TEST_F(PasteboardPaths, ReplacementWithoutAnyApplicationTouchesNothing) {
    fixture.desktop.workspace.frontmost = std::nullopt;
    const auto outcome = start(service.replaceSelection("rewrite", std::nullopt));
    fixture.desktop.scheduler.runUntilIdle();
    EXPECT_EQ(errorKind(*outcome), ContextCaptureError::Kind::missingFrontmostApp);
    EXPECT_EQ(pasteboard().changeCount(), countBefore);
    EXPECT_EQ(log(), std::vector<std::string>{"Failed to resolve a source application for replacement after 0 ms."});
}

// A second shortcut press while the first one's copy is still waiting must not take the first
// one's temporary contents for the user's.
TEST_F(PasteboardPaths, OverlappingCopiesTakeTurnsAndGiveBackTheUserClipboard) {
    fixture.copiesText("selection", 100ms);
    const auto first = start(contextOf(backend->captureClipboardSelection(fixture.sourceInfo())));
    fixture.desktop.scheduler.advance(130ms);  // the first copy has landed, its restore is still ahead
    const auto second = start(contextOf(backend->captureClipboardSelection(fixture.sourceInfo())));
    fixture.desktop.scheduler.runUntilIdle();

    ASSERT_TRUE(*first->value);
    ASSERT_TRUE(*second->value);
    EXPECT_EQ((*first->value)->selectedText.str(), "selection");
    EXPECT_EQ((*second->value)->selectedText.str(), "selection");
    EXPECT_EQ(pasteboard().contents(), userClipboard);
    EXPECT_EQ(pasteboard().changeCount(), countBefore + 8);
    auto twice = fixture.commandShortcut(virtual_key::c);
    twice.insert(twice.end(), twice.begin(), twice.end());
    EXPECT_EQ(posted(), twice);
}

// A newer press is not held up by the watch for a late copy of an earlier one, and its restore
// puts the user's clipboard back.
TEST_F(PasteboardPaths, ANewerCopyGoesAheadOfTheWatchForALateCopyAtOnce) {
    const auto first = start(contextOf(backend->captureClipboardSelection(fixture.sourceInfo())));
    fixture.desktop.scheduler.advance(1000ms);
    ASSERT_TRUE(first->finished);
    fixture.copiesText("selection", 40ms);
    const auto second = start(contextOf(backend->captureClipboardSelection(fixture.sourceInfo())));
    fixture.desktop.scheduler.advance(50ms);
    EXPECT_EQ(posted().size(), 8u) << "the newer copy waited for the watch";
    fixture.desktop.scheduler.runUntilIdle();

    ASSERT_TRUE(*second->value);
    EXPECT_EQ((*second->value)->selectedText.str(), "selection");
    EXPECT_EQ(pasteboard().contents(), userClipboard);
}

// A second press, or a paste, while the watch for the first press's late copy is on goes first,
// and the watch goes on after it: the late copy never stays as the user's clipboard, wherever it
// lands, and the keys that Mirvel posts for the newer operation are none of the user's. The first
// press's copy is asked for at 0 ms and given up at 600 ms; its watch lasts until 3600 ms.
struct SecondPressCase {
    std::string name;
    std::chrono::milliseconds lateCopyAt;
    std::chrono::milliseconds secondPressAt;
    bool secondPastes;
    // How long the source takes to copy for the second press.
    std::chrono::milliseconds secondCopyDelay = 50ms;
    std::function<void(PasteboardPaths&)> meanwhile = [](PasteboardPaths&) {};
    std::vector<PasteboardItem> clipboardAfter = userClipboard;

    friend void PrintTo(const SecondPressCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class SecondPress : public PasteboardPaths, public ::testing::WithParamInterface<SecondPressCase> {};

TEST_P(SecondPress, LeavesTheUsersClipboardWhereverTheFirstPresssLateCopyLands) {
    const auto& testCase = GetParam();
    fixture.copiesText("selection", testCase.lateCopyAt);
    testCase.meanwhile(*this);
    const auto first = start(contextOf(backend->captureClipboardSelection(fixture.sourceInfo())));
    fixture.desktop.scheduler.advance(testCase.secondPressAt);
    ASSERT_TRUE(first->finished);
    ASSERT_EQ(*first->value, std::nullopt);

    fixture.source.copyDelay = testCase.secondCopyDelay;
    const auto second = testCase.secondPastes
                            ? start(pasted(backend->replaceSelection("rewrite", fixture.sourceInfo())))
                            : start(producedSelection(backend->captureClipboardSelection(fixture.sourceInfo())));
    fixture.desktop.scheduler.runUntilIdle();

    EXPECT_EQ(second->value, true);
    EXPECT_EQ(pasteboard().contents(), testCase.clipboardAfter);
    if (testCase.secondPastes) {
        EXPECT_EQ(fixture.source.pastedTexts, (std::vector<std::optional<std::string>>{"rewrite"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Presses, SecondPress,
    ::testing::Values(
        SecondPressCase{"the late copy landing as the second press waits for its snapshot", 1010ms, 1020ms, false},
        SecondPressCase{"the late copy landing as the second press waits for its copy", 1500ms, 1400ms, false, 200ms},
        SecondPressCase{"the late copy landing after the second press's restore", 1500ms, 1000ms, false},
        SecondPressCase{"the late copy landing before a paste is taken", 1500ms, 1000ms, true},
        SecondPressCase{"the late copy landing after a paste's restore", 2500ms, 700ms, true},
        // Another program's copy while the second press waits for its copy is the user's
        // clipboard from then on.
        SecondPressCase{"another program's copy during the second press, then the late copy", 2000ms, 1000ms, false,
                        200ms,
                        [](PasteboardPaths& t) {
                            t.fixture.desktop.after(1100ms, [&t] { t.pasteboard().replaceContents({textItem("mine")}, 200); });
                        },
                        {textItem("mine")}},
        // The user went on in another application: what the clipboard holds then is the user's.
        SecondPressCase{"the user's copy between the presses", 700ms, 1000ms, false, 50ms,
                        [](PasteboardPaths& t) {
                            t.userPresses(800ms, keyC, true);
                            t.fixture.desktop.after(810ms, [&t] { t.pasteboard().replaceContents({textItem("mine")}, 200); });
                        },
                        {textItem("mine")}}),
    [](const ::testing::TestParamInfo<SecondPressCase>& info) {
        std::string name = info.param.name;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// A second press in another application, which copies at once, while the first press's source
// is still busy: the newer copy is Mirvel's and leaves the user's clipboard as it was, and the
// busy source's late copy after it is undone.
TEST_F(PasteboardPaths, ALateCopyAfterASecondPressInAnotherApplicationIsUndone) {
    fixture.copiesText("late", 1500ms);
    const auto first = start(contextOf(backend->captureClipboardSelection(fixture.sourceInfo())));
    fixture.desktop.scheduler.advance(1000ms);
    ASSERT_TRUE(first->finished);

    auto& other = fixture.desktop.addApplication(101, "Other");
    other.copyDelay = 50ms;
    other.copiedItems = {textItem("other words")};
    fixture.desktop.workspace.frontmost = 101;
    const auto second = start(contextOf(backend->captureClipboardSelection(other.info)));
    fixture.desktop.scheduler.runUntilIdle();

    ASSERT_TRUE(*second->value);
    EXPECT_EQ((*second->value)->selectedText.str(), "other words");
    EXPECT_EQ(pasteboard().contents(), userClipboard);
}

// A press that a newer one overtook while it waited for its turn at the pasteboard behind
// another copy gives up without copying.
TEST_F(PasteboardPaths, AnOvertakenCaptureWaitingForItsTurnCopiesNothing) {
    fixture.copiesText("selection", 100ms);
    const auto first = start(contextOf(backend->captureClipboardSelection(fixture.sourceInfo())));
    CancellationFlag waiting;
    const auto second = start(contextOf(backend->captureClipboardSelection(fixture.sourceInfo(), waiting)));
    fixture.desktop.scheduler.advance(50ms);
    waiting.cancel();
    fixture.desktop.scheduler.runUntilIdle();
    ASSERT_TRUE(*first->value);
    EXPECT_EQ(*second->value, std::nullopt);
    EXPECT_EQ(posted(), fixture.commandShortcut(virtual_key::c));
    EXPECT_EQ(pasteboard().contents(), userClipboard);
    EXPECT_EQ(pasteboard().changeCount(), countBefore + 4);
}

TEST_F(PasteboardPaths, CaptureDuringAReplacementWaitsForItsRestore) {
    fixture.copiesText("selection", 50ms);
    const auto replaced = start(pasted(backend->replaceSelection("rewrite", fixture.sourceInfo())));
    fixture.desktop.scheduler.advance(300ms);  // pasted, the restore is still 900 ms ahead
    const auto captured = start(contextOf(backend->captureClipboardSelection(fixture.sourceInfo())));
    fixture.desktop.scheduler.runUntilIdle();

    EXPECT_EQ(replaced->value, true);
    ASSERT_TRUE(*captured->value);
    EXPECT_EQ((*captured->value)->selectedText.str(), "selection");
    EXPECT_EQ(pasteboard().contents(), userClipboard);
    EXPECT_EQ(pasteboard().changeCount(), countBefore + 8);
    EXPECT_EQ(fixture.source.pastedTexts, (std::vector<std::optional<std::string>>{"rewrite"}));
    auto keys = fixture.commandShortcut(virtual_key::v);
    const auto copy = fixture.commandShortcut(virtual_key::c);
    keys.insert(keys.end(), copy.begin(), copy.end());
    EXPECT_EQ(posted(), keys);
}

TEST_F(PasteboardPaths, ReplacementDuringACaptureWaitsForItsRestore) {
    fixture.copiesText("selection", 100ms);
    const auto captured = start(contextOf(backend->captureClipboardSelection(fixture.sourceInfo())));
    fixture.desktop.scheduler.advance(130ms);
    const auto replaced = start(pasted(backend->replaceSelection("rewrite", fixture.sourceInfo())));
    fixture.desktop.scheduler.runUntilIdle();

    ASSERT_TRUE(*captured->value);
    EXPECT_EQ(replaced->value, true);
    EXPECT_EQ(fixture.source.pastedTexts, (std::vector<std::optional<std::string>>{"rewrite"}));
    EXPECT_EQ(pasteboard().contents(), userClipboard);
    EXPECT_EQ(pasteboard().changeCount(), countBefore + 8);
    auto keys = fixture.commandShortcut(virtual_key::c);
    const auto paste = fixture.commandShortcut(virtual_key::v);
    keys.insert(keys.end(), paste.begin(), paste.end());
    EXPECT_EQ(posted(), keys);
}

// A snapshot that does not hold all of the user's clipboard would lose the rest when it is
// restored: then neither the copy nor the paste is made, the clipboard is left as it is, and
// the capture and the replacement say why, the capture instead of taking it for nothing selected.
struct IncompleteSnapshotCase {
    std::string name;
    std::function<void(SimulatedPasteboard&)> fault;
    std::vector<PasteboardItem> clipboardAfter;
    std::int64_t foreignChanges;
    ContextCaptureError::Kind captureError = ContextCaptureError::Kind::selectionNotCopied;
    ContextCaptureError::Kind replacementError = ContextCaptureError::Kind::clipboardNotSaved;

    friend void PrintTo(const IncompleteSnapshotCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class IncompleteSnapshot : public PasteboardPaths, public ::testing::WithParamInterface<IncompleteSnapshotCase> {};

TEST_P(IncompleteSnapshot, LeavesTheClipboardAloneAndSynthesizesNothing) {
    const auto& testCase = GetParam();
    fixture.copiesText("selection");
    testCase.fault(pasteboard());

    const auto captured = start(service.captureSelection(fixture.sourceInfo()));
    fixture.desktop.scheduler.runUntilIdle();
    EXPECT_EQ(errorKind(*captured), testCase.captureError);

    const auto replaced = start(service.replaceSelection("rewrite", fixture.sourceInfo()));
    fixture.desktop.scheduler.runUntilIdle();
    EXPECT_EQ(errorKind(*replaced), testCase.replacementError);

    EXPECT_TRUE(posted().empty());
    EXPECT_TRUE(fixture.source.pastedTexts.empty());
    EXPECT_EQ(pasteboard().contents(), testCase.clipboardAfter);
    EXPECT_EQ(pasteboard().changeCount(), countBefore + testCase.foreignChanges);
    const auto lines = log();
    for (const char* line : {"Skipping clipboard fallback because the pasteboard could not be saved in full.",
                             "Skipping selection replacement because the pasteboard could not be saved in full."}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, IncompleteSnapshot,
    ::testing::Values(
        IncompleteSnapshotCase{"a type that cannot be read",
                               [](SimulatedPasteboard& pasteboard) { pasteboard.unreadableTypes = {"public.html"}; },
                               userClipboard, 0},
        IncompleteSnapshotCase{"no item list", [](SimulatedPasteboard& pasteboard) { pasteboard.hidesItemList = true; },
                               userClipboard, 0},
        // The first item fits, the second does not: too large, not unreadable.
        IncompleteSnapshotCase{"contents larger than a copy may hold",
                               [](SimulatedPasteboard& pasteboard) { pasteboard.copyMaximumBytes = 30; }, userClipboard,
                               0, ContextCaptureError::Kind::selectionNotCopiedClipboardTooLarge,
                               ContextCaptureError::Kind::clipboardTooLarge},
        // The user copies while each snapshot is read: the copy is neither taken for Mirvel's
        // own nor overwritten by a restore of what was there before.
        IncompleteSnapshotCase{"a copy made meanwhile",
                               [](SimulatedPasteboard& pasteboard) {
                                   pasteboard.duringCopy = [&pasteboard] { pasteboard.replaceWithText("user copied"); };
                               },
                               {textItem("user copied")}, 4}),
    [](const ::testing::TestParamInfo<IncompleteSnapshotCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// A copy of the service, or the backend itself, may be released while one of its operations
// is suspended: the operation keeps what it uses alive until it ends.
TEST_F(PasteboardPaths, OperationsOutliveTheObjectsTheyWereStartedFrom) {
    fixture.copiesText("selection", 100ms);
    auto owner = std::make_shared<LiveContextCaptureBackend>(fixture.platform());
    std::weak_ptr<LiveContextCaptureBackend> watched = owner;
    auto serviceCopy = std::make_unique<AccessibilityContextCaptureService>(std::move(owner), fixture.desktop.scheduler,
                                                                            fixture.desktop.log);
    const auto captured = start(serviceCopy->captureSelection(fixture.sourceInfo()));
    serviceCopy.reset();
    EXPECT_FALSE(watched.expired());
    fixture.desktop.scheduler.runUntilIdle();
    ASSERT_TRUE(captured->value);
    EXPECT_EQ(captured->value->selectedText.str(), "selection");
    EXPECT_TRUE(watched.expired());

    for (const bool replaces : {false, true}) {
        SCOPED_TRACE(replaces ? "replacement" : "clipboard capture");
        owner = std::make_shared<LiveContextCaptureBackend>(fixture.platform());
        watched = owner;
        const auto done = replaces ? start(pasted(owner->replaceSelection("rewrite", fixture.sourceInfo())))
                                   : start(producedSelection(owner->captureClipboardSelection(fixture.sourceInfo())));
        owner.reset();
        EXPECT_FALSE(watched.expired());
        fixture.desktop.scheduler.runUntilIdle();
        EXPECT_EQ(done->value, true);
        EXPECT_TRUE(watched.expired());
    }
    EXPECT_EQ(fixture.source.pastedTexts, (std::vector<std::optional<std::string>>{"rewrite"}));
    EXPECT_EQ(pasteboard().contents(), userClipboard);
}

}  // namespace
}  // namespace mirvel
