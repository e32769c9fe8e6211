// The AT-SPI form against a real Qt application on a private display and accessibility bus.

// GIO names a struct member "signals", which Qt defines as a keyword: it comes first.
#include <gio/gio.h>

#include "AccessibleHelperProcess.h"
#include "capture/AccessibilitySelectionReader.h"
#include "capture/LiveContextCaptureBackend.h"
#include "LiveAccessibilityBus.h"
#include "PublishedTrees.h"
#include "helpers/AccessibleTextHelperContent.h"
#include "capture/AccessibilityElementReads.h"
#include "platform/linux/atspi/AtspiAccessibility.h"
#include "platform/linux/atspi/AtspiAccessibilityTrust.h"
#include "platform/AccessibilityReadTimeBudget.h"
#include "platform/InMemoryPreferencesStore.h"
#include "platform/linux/atspi/AtspiSession.h"
#include "platform/linux/atspi/GLibPointers.h"
#include "platform/simulated/SimulatedDesktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace mirvel {
namespace {

using namespace std::chrono_literals;
using live::AccessibleHelperProcess;
using live::LiveAccessibilityBus;
using live::waitUntil;
using live::webPage;
using live::webPageSelection;
using live::wordProcessorDocument;
using live::wordProcessorSelection;
namespace content = test_helper;

const auto* const bus = ::testing::AddGlobalTestEnvironment(new LiveAccessibilityBus);

std::optional<std::string> textOf(const AccessibilityElementRef& element, std::string_view name) {
    const auto value = element->attribute(name);
    if (!value) return std::nullopt;
    if (const auto* text = value->as<std::string>()) return *text;
    return std::nullopt;
}

// The selected text, whether or not the element can show that it is the whole selection.
std::optional<std::string> selectedTextOf(const AccessibilityElementRef& element) {
    const auto value = element->attribute(ax::selectedText);
    if (!value) return std::nullopt;
    if (const auto* text = value->as<std::string>()) return *text;
    if (const auto* unconfirmed = value->as<AccessibilityUnconfirmedSelection>()) return unconfirmed->text;
    return std::nullopt;
}

std::optional<bool> flagOf(const AccessibilityElementRef& element, std::string_view name) {
    const auto value = element->attribute(name);
    if (!value) return std::nullopt;
    if (const auto* flag = value->as<bool>()) return *flag;
    return std::nullopt;
}

AccessibilityElementRef elementOf(const AccessibilityElementRef& element, std::string_view name) {
    const auto value = element->attribute(name);
    if (!value) return nullptr;
    if (const auto* found = value->as<AccessibilityElementRef>()) return *found;
    return nullptr;
}

// The desktop's focused element once it is the helper's and carries the expected selection.
AccessibilityElementRef focusedSelection(const Accessibility& accessibility, const AccessibleHelperProcess& helper,
                                         std::string_view selection) {
    AccessibilityElementRef focused;
    const bool found = waitUntil([&] {
        focused = elementOf(accessibility.systemWideElement(), ax::focusedUIElement);
        return focused && focused->processIdentifier() == helper.processIdentifier() &&
               selectedTextOf(focused) == selection;
    });
    if (!found && focused)
        ADD_FAILURE() << "focused: " << textOf(focused, ax::role).value_or("no role") << ", selection \""
                      << selectedTextOf(focused).value_or("none") << "\"";
    return found ? focused : nullptr;
}

class LiveAccessibility : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LiveAccessibilityBus::available()) GTEST_SKIP() << LiveAccessibilityBus::unavailableReason();
    }
};

TEST_F(LiveAccessibility, ReadsTheSelectionOfAMultiLineEditorWithItsApplicationAndWindow) {
    AccessibleHelperProcess helper(QStringLiteral("editor"));
    ASSERT_TRUE(helper.isReady());
    const AtspiAccessibility accessibility;

    const auto focused = focusedSelection(accessibility, helper, content::editorSelection);
    ASSERT_TRUE(focused) << "the editor's selection never reached the accessibility bus";
    EXPECT_EQ(textOf(focused, ax::role), std::string(ax::textAreaRole));
    EXPECT_EQ(flagOf(focused, ax::editable), true);
    EXPECT_EQ(textOf(focused, ax::value), std::string(content::editorText));
    const auto range = focused->attribute(ax::selectedTextRange);
    ASSERT_TRUE(range && range->as<AccessibilityRange>());
    EXPECT_EQ(*range->as<AccessibilityRange>(),
              (AccessibilityRange{content::editorSelectionUtf16Location, content::editorSelectionUtf16Length}));
    EXPECT_FALSE(focused->attribute(ax::selectedTextMarkerRange));
    const auto frame = focused->attribute(ax::frame);
    ASSERT_TRUE(frame && frame->as<AccessibilityRect>());
    EXPECT_GT(frame->as<AccessibilityRect>()->size.width, 1);

    const auto application = elementOf(accessibility.systemWideElement(), ax::focusedApplication);
    ASSERT_TRUE(application);
    EXPECT_EQ(textOf(application, ax::title), std::string(content::applicationName));
    EXPECT_EQ(application->processIdentifier(), helper.processIdentifier());
    EXPECT_EQ(textOf(application, ax::role), "AXApplication");
    // The application is the top of the walk: the desktop above it holds other applications.
    EXPECT_FALSE(application->attribute(ax::parent));

    const auto byProcess = accessibility.applicationElement(helper.processIdentifier());
    EXPECT_EQ(byProcess->hash(), application->hash());
    const auto focusedInApplication = elementOf(byProcess, ax::focusedUIElement);
    ASSERT_TRUE(focusedInApplication);
    EXPECT_EQ(focusedInApplication->hash(), focused->hash());
    const auto window = elementOf(byProcess, ax::focusedWindow);
    ASSERT_TRUE(window);
    EXPECT_EQ(textOf(window, ax::role), "AXWindow");
    EXPECT_EQ(textOf(window, ax::title), std::string(content::windowTitle));

    // Climbing from the editor reaches that same window, then the application.
    auto ancestor = focused;
    for (int step = 0; step < 8 && ancestor && ancestor->hash() != window->hash(); ++step)
        ancestor = elementOf(ancestor, ax::parent);
    ASSERT_TRUE(ancestor && ancestor->hash() == window->hash());
    const auto aboveWindow = elementOf(ancestor, ax::parent);
    ASSERT_TRUE(aboveWindow);
    EXPECT_EQ(aboveWindow->hash(), application->hash());

    const auto children = window->attribute(ax::children);
    ASSERT_TRUE(children && children->as<AccessibilityValueList>());
    EXPECT_FALSE(children->as<AccessibilityValueList>()->empty());
}

TEST_F(LiveAccessibility, LeavesOutThePlaceholdersOfEmbeddedObjects) {
    AccessibleHelperProcess helper(QStringLiteral("rich"));
    ASSERT_TRUE(helper.isReady());
    const AtspiAccessibility accessibility;

    const auto focused = focusedSelection(accessibility, helper, content::richSelection);
    ASSERT_TRUE(focused) << "the rich editor's selection never reached the accessibility bus";
    EXPECT_EQ(textOf(focused, ax::value), std::string(content::richSelection));
    const auto range = focused->attribute(ax::selectedTextRange);
    ASSERT_TRUE(range && range->as<AccessibilityRange>());
    EXPECT_EQ(*range->as<AccessibilityRange>(),
              (AccessibilityRange{0, static_cast<std::int64_t>(std::string_view(content::richSelection).size())}));
}

TEST_F(LiveAccessibility, ReadsTheSelectionOfAOneLineFieldAsAnEditableTextField) {
    AccessibleHelperProcess helper(QStringLiteral("field"));
    ASSERT_TRUE(helper.isReady());
    const AtspiAccessibility accessibility;

    const auto focused = focusedSelection(accessibility, helper, content::fieldSelection);
    ASSERT_TRUE(focused) << "the field's selection never reached the accessibility bus";
    EXPECT_EQ(textOf(focused, ax::role), std::string(ax::textFieldRole));
    EXPECT_EQ(flagOf(focused, ax::editable), true);
    EXPECT_FALSE(focused->attribute(ax::subrole));
}

// The first element under `root` (breadth first, a few levels deep) with this title.
AccessibilityElementRef descendantTitled(const AccessibilityElementRef& root, std::string_view title) {
    std::vector<AccessibilityElementRef> level{root};
    for (int depth = 0; depth < 5 && !level.empty(); ++depth) {
        std::vector<AccessibilityElementRef> next;
        for (const auto& element : level) {
            if (textOf(element, ax::title) == title) return element;
            const auto children = element->attribute(ax::children);
            if (!children || !children->as<AccessibilityValueList>()) continue;
            for (const auto& child : *children->as<AccessibilityValueList>())
                if (const auto* found = child.as<AccessibilityElementRef>()) next.push_back(*found);
        }
        level = std::move(next);
    }
    return nullptr;
}

TEST_F(LiveAccessibility, GivesNoneOfAPasswordFieldsText) {
    AccessibleHelperProcess helper(QStringLiteral("password"));
    ASSERT_TRUE(helper.isReady());
    const AtspiAccessibility accessibility;

    AccessibilityElementRef focused;
    ASSERT_TRUE(waitUntil([&] {
        focused = elementOf(accessibility.systemWideElement(), ax::focusedUIElement);
        return focused && focused->processIdentifier() == helper.processIdentifier() &&
               textOf(focused, ax::subrole) == std::string(ax::secureTextFieldSubrole);
    }));
    EXPECT_EQ(textOf(focused, ax::role), std::string(ax::textFieldRole));
    EXPECT_FALSE(focused->attribute(ax::selectedText));
    EXPECT_FALSE(focused->attribute(ax::selectedTextRange));
    EXPECT_FALSE(focused->attribute(ax::value));

    const AccessibilitySelectionReader reader(accessibility);
    const RunningApplication application{.processIdentifier = helper.processIdentifier()};
    EXPECT_FALSE(reader.readAccessibilitySelection(reader.focusedElements(application), std::nullopt, std::nullopt,
                                                   false));
}

TEST_F(LiveAccessibility, ReadsReadOnlyTextAsReadOnly) {
    AccessibleHelperProcess helper(QStringLiteral("viewer"));
    ASSERT_TRUE(helper.isReady());
    const AtspiAccessibility accessibility;

    const auto focused = focusedSelection(accessibility, helper, content::viewerSelection);
    ASSERT_TRUE(focused) << "the text view's selection never reached the accessibility bus";
    // Qt publishes a read-only text view as static text.
    EXPECT_EQ(textOf(focused, ax::role), std::string(ax::staticTextRole));
    EXPECT_EQ(flagOf(focused, ax::editable), false);

    const auto window = elementOf(accessibility.applicationElement(helper.processIdentifier()), ax::focusedWindow);
    ASSERT_TRUE(window);
    const auto label = descendantTitled(window, content::labelText);
    ASSERT_TRUE(label);
    EXPECT_EQ(textOf(label, ax::role), std::string(ax::staticTextRole));
    EXPECT_EQ(flagOf(label, ax::editable), false);
}

TEST_F(LiveAccessibility, TheSelectionReaderCapturesEachKindOfTextWithItsEditabilityAndRole) {
    struct Case {
        const char* focus;
        const char* selection;
        SelectionEditability editability;
        std::string_view role;
    };
    const Case cases[] = {
        {"editor", content::editorSelection, SelectionEditability::editable, ax::textAreaRole},
        {"field", content::fieldSelection, SelectionEditability::editable, ax::textFieldRole},
        {"viewer", content::viewerSelection, SelectionEditability::readOnly, ax::staticTextRole},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.focus);
        AccessibleHelperProcess helper(QString::fromUtf8(entry.focus));
        ASSERT_TRUE(helper.isReady());
        const AtspiAccessibility accessibility;
        ASSERT_TRUE(focusedSelection(accessibility, helper, entry.selection));

        const AccessibilitySelectionReader reader(accessibility);
        const RunningApplication application{.processIdentifier = helper.processIdentifier(),
                                             .localizedName = content::applicationName};
        const auto context = reader.readAccessibilitySelection(reader.focusedElements(application),
                                                               application.localizedName, std::nullopt, false);
        ASSERT_TRUE(context);
        EXPECT_EQ(context->selectedText.str(), entry.selection);
        EXPECT_EQ(context->editability, entry.editability);
        EXPECT_EQ(context->focusedElementRole, Text(entry.role));
        EXPECT_EQ(context->sourceAppHint, Text(std::string_view(content::applicationName)));
    }
}

TEST_F(LiveAccessibility, ReadsWhatTheApplicationShowsNowNotWhatItShowedBefore) {
    AccessibleHelperProcess helper(QStringLiteral("field"));
    ASSERT_TRUE(helper.isReady());
    const AtspiAccessibility accessibility;
    ASSERT_TRUE(focusedSelection(accessibility, helper, content::fieldSelection));
    const auto window = elementOf(accessibility.applicationElement(helper.processIdentifier()), ax::focusedWindow);
    ASSERT_TRUE(window);
    ASSERT_EQ(textOf(window, ax::title), std::string(content::windowTitle));

    ASSERT_TRUE(helper.send("title Inbox - Mail"));
    EXPECT_EQ(textOf(window, ax::title), "Inbox - Mail");
    EXPECT_EQ(textOf(elementOf(accessibility.applicationElement(helper.processIdentifier()), ax::focusedWindow),
                     ax::title),
              "Inbox - Mail");
}

TEST_F(LiveAccessibility, FollowsFocusEventsOfApplicationsStartedAfterIt) {
    AtspiSession session;
    ASSERT_TRUE(session.isConnected());
    AccessibleHelperProcess helper(QStringLiteral("field"));
    ASSERT_TRUE(helper.isReady());

    EXPECT_TRUE(waitUntil([&] {
        const auto focus = session.trackedFocus();
        return focus && session.processIdentifier(focus.get()) == helper.processIdentifier() &&
               session.read(focus.get(), [&](GError** error) { return atspi_accessible_get_role(focus.get(), error); }) ==
                   ATSPI_ROLE_TEXT;
    })) << "no focus event from the helper arrived";
}

TEST_F(LiveAccessibility, FollowsTheFocusToTheApplicationThatTookIt) {
    const AtspiAccessibility accessibility;
    AccessibleHelperProcess first(QStringLiteral("editor"));
    ASSERT_TRUE(first.isReady());
    ASSERT_TRUE(focusedSelection(accessibility, first, content::editorSelection));

    AccessibleHelperProcess second(QStringLiteral("field"));
    ASSERT_TRUE(second.isReady());
    const auto focused = focusedSelection(accessibility, second, content::fieldSelection);
    ASSERT_TRUE(focused) << "the focus stayed with the application that lost it";
    const auto application = elementOf(accessibility.systemWideElement(), ax::focusedApplication);
    ASSERT_TRUE(application);
    EXPECT_EQ(application->processIdentifier(), second.processIdentifier());
    EXPECT_FALSE(elementOf(accessibility.applicationElement(first.processIdentifier()), ax::focusedWindow));
}

// The focus events this process hears: whose process's element gained or lost the focus.
class FocusEventsHeard {
public:
    FocusEventsHeard() : listener_(atspi_event_listener_new(&FocusEventsHeard::onEvent, this, nullptr)) {
        atspi_event_listener_register(listener_.get(), "object:state-changed:focused", nullptr);
    }
    FocusEventsHeard(const FocusEventsHeard&) = delete;
    FocusEventsHeard& operator=(const FocusEventsHeard&) = delete;
    ~FocusEventsHeard() { atspi_event_listener_deregister(listener_.get(), "object:state-changed:focused", nullptr); }

    bool heard(pid_t process, bool gained) const {
        return std::find(events_.begin(), events_.end(), std::pair(process, gained)) != events_.end();
    }

private:
    static void onEvent(AtspiEvent* event, void* self) {
        if (event->source)
            static_cast<FocusEventsHeard*>(self)->events_.emplace_back(
                static_cast<pid_t>(atspi_accessible_get_process_id(event->source, nullptr)), event->detail1 != 0);
        g_boxed_free(ATSPI_TYPE_EVENT, event);
    }

    glib::ObjectPtr<AtspiEventListener> listener_;
    std::vector<std::pair<pid_t, bool>> events_;
};

// A control of this process's own windows says on the accessibility bus that it gained the
// focus, from a connection of its own as the toolkit's bridge does: what a click into Mirvel's
// panel makes Mirvel's toolkit say, while the keyboard stays where the user works.
class OwnControl {
public:
    OwnControl() {
        const auto address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
            QStringLiteral("GetAddress")));
        if (address.type() == QDBusMessage::ReplyMessage && !address.arguments().isEmpty())
            connection_ = QDBusConnection::connectToBus(address.arguments().first().toString(), connectionName);
    }
    OwnControl(const OwnControl&) = delete;
    OwnControl& operator=(const OwnControl&) = delete;
    ~OwnControl() { QDBusConnection::disconnectFromBus(connectionName); }

    bool announceFocusGained() {
        auto signal = QDBusMessage::createSignal(QStringLiteral("/org/a11y/atspi/accessible/1"),
                                                 QStringLiteral("org.a11y.atspi.Event.Object"),
                                                 QStringLiteral("StateChanged"));
        signal << QStringLiteral("focused") << 1 << 0 << QVariant::fromValue(QDBusVariant(0)) << QVariantMap();
        return connection_.isConnected() && connection_.send(signal);
    }

private:
    static inline const QString connectionName = QStringLiteral("own controls");
    QDBusConnection connection_{QString()};
};

// A programmer's editor: its editing component holds the focus and "bravo charlie" selected,
// deep in its window; the items of its menus come before it in a search from the window.
std::string programmersEditor(int menus, int itemsPerMenu, bool windowMarkedActive) {
    std::string menuBar;
    for (int menu = 0; menu < menus; ++menu) {
        std::string items;
        for (int item = 0; item < itemsPerMenu; ++item)
            items += std::string(item ? "," : "") + R"({"role": "menu item", "name": "Item"})";
        menuBar += std::string(menu ? "," : "") + R"({"role": "menu", "name": "Menu", "children": [)" + items + "]}";
    }
    return R"({"name": "Code Editor", "focus": "editor", "windows": [{"role": "frame", "name": "notes.txt - Code Editor",
      "states": [)" + std::string(windowMarkedActive ? R"("active", )" : "") + R"("showing"], "children": [
        {"role": "menu bar", "states": ["showing"], "children": [)" + menuBar + R"(]},
        {"role": "filler", "states": ["showing"], "children": [
          {"role": "panel", "states": ["showing"], "children": [
            {"role": "page tab list", "states": ["showing"], "children": [
              {"role": "page tab", "name": "notes.txt", "states": ["showing"], "children": [
                {"id": "editor", "role": "text", "states": ["showing", "focusable", "editable", "multi line"],
                 "text": "alpha bravo charlie delta echo", "selections": [[6, 19]], "caret": 19}]}]}]}]}]}]})";
}

// An on-screen keyboard, whose keys take the focus but leave the keyboard where it was.
constexpr const char* onScreenKeyboard = R"({"name": "Keyboard", "announceFocus": false, "windows": [{
  "role": "frame", "states": ["showing"], "children": [
    {"id": "key", "role": "push button", "name": "A", "states": ["showing", "focusable"]}]}]})";

// A click into Mirvel's panel, to paste a rewrite back, gives one of its controls the toolkit's
// focus, which the toolkit announces though the keyboard stays with the editor; the editor has
// no reason to announce its own focus again. A window of another application that does not take
// the keyboard (an on-screen keyboard) does the same. The editor's selection is read all the
// same: where a search of its window would come to it too late, behind the menus, and where its
// toolkit never marks the window active. The desktop's focus is the last one gained outside
// Mirvel that still holds: the editor's again once the key lets it go.
TEST_F(LiveAccessibility, AnEditorKeepsItsFocusWhenAControlElsewhereAnnouncesGainingOne) {
    const std::pair<const char*, std::string> editors[] = {
        {"behind more menu items than a search visits", programmersEditor(10, 45, true)},
        {"in a window never marked active", programmersEditor(1, 1, false)},
    };
    for (const bool elsewhereIsOwnWindow : {true, false}) {
        for (const auto& [editorName, tree] : editors) {
            SCOPED_TRACE(std::string(elsewhereIsOwnWindow ? "Mirvel's own panel" : "another application") + ", " +
                         editorName);
            const AtspiAccessibility accessibility;
            const FocusEventsHeard heard;
            AccessibleHelperProcess editor(live::PublishedTree{tree});
            ASSERT_TRUE(editor.isReady());
            const AccessibilitySelectionReader reader(accessibility);
            const RunningApplication application{.processIdentifier = editor.processIdentifier()};
            const auto expectTheEditorsSelection = [&] {
                const auto context = reader.readAccessibilitySelection(reader.focusedElements(application),
                                                                       std::nullopt, std::nullopt, false);
                ASSERT_TRUE(context) << "the editor's selection was lost";
                EXPECT_EQ(context->selectedText.str(), "bravo charlie");
                EXPECT_EQ(context->editability, SelectionEditability::editable);
                EXPECT_EQ(context->focusedElementRole, Text(ax::textAreaRole));
            };
            const auto desktopFocusProcess = [&]() -> std::optional<pid_t> {
                const auto focused = elementOf(accessibility.systemWideElement(), ax::focusedUIElement);
                return focused ? focused->processIdentifier() : std::nullopt;
            };
            ASSERT_TRUE(waitUntil([&] { return heard.heard(editor.processIdentifier(), true); }));
            expectTheEditorsSelection();

            OwnControl ownControl;
            std::optional<AccessibleHelperProcess> keyboard;
            if (elsewhereIsOwnWindow) {
                ASSERT_TRUE(ownControl.announceFocusGained());
                ASSERT_TRUE(waitUntil([&] { return heard.heard(getpid(), true); }));
                EXPECT_EQ(desktopFocusProcess(), editor.processIdentifier());
                expectTheEditorsSelection();
                continue;
            }
            keyboard.emplace(live::PublishedTree{onScreenKeyboard});
            ASSERT_TRUE(keyboard->isReady());
            ASSERT_TRUE(keyboard->send("focus key"));
            ASSERT_TRUE(waitUntil([&] { return heard.heard(keyboard->processIdentifier(), true); }));
            EXPECT_EQ(desktopFocusProcess(), keyboard->processIdentifier());
            expectTheEditorsSelection();

            ASSERT_TRUE(keyboard->send("focus nothing"));
            ASSERT_TRUE(waitUntil([&] { return heard.heard(keyboard->processIdentifier(), false); }));
            EXPECT_EQ(desktopFocusProcess(), editor.processIdentifier());
            expectTheEditorsSelection();
        }
    }
}

// A word processor says that its paragraph lost the focus when its caret moves to a paragraph
// it does not publish (select all, off screen), names none that gained it, and the paragraph
// still says it has the focus. The paragraph stays the application's focus, where a search of
// its window would come to it too late, behind the menus.
TEST_F(LiveAccessibility, AnElementSaidToLoseTheFocusWithoutAnotherGainingItStaysItsApplications) {
    const AtspiAccessibility accessibility;
    const FocusEventsHeard heard;
    AccessibleHelperProcess editor(live::PublishedTree{programmersEditor(9, 50, true)});
    ASSERT_TRUE(editor.isReady());
    ASSERT_TRUE(waitUntil([&] { return heard.heard(editor.processIdentifier(), true); }));
    ASSERT_TRUE(editor.send("lose editor"));
    ASSERT_TRUE(waitUntil([&] { return heard.heard(editor.processIdentifier(), false); }));

    const AccessibilitySelectionReader reader(accessibility);
    const RunningApplication application{.processIdentifier = editor.processIdentifier()};
    const auto context =
        reader.readAccessibilitySelection(reader.focusedElements(application), std::nullopt, std::nullopt, false);
    ASSERT_TRUE(context) << "the editor's selection was lost";
    EXPECT_EQ(context->selectedText.str(), "bravo charlie");
}

TEST_F(LiveAccessibility, NeverCallsIntoItsOwnProcess) {
    const AtspiAccessibility accessibility;
    const auto own = accessibility.applicationElement(getpid());
    EXPECT_FALSE(own->attribute(ax::role));
    EXPECT_FALSE(own->attribute(ax::focusedUIElement));
    EXPECT_EQ(own->processIdentifier(), getpid());
}

TEST_F(LiveAccessibility, LeavesAnApplicationThatStoppedAnsweringAloneAfterOneTimeOut) {
    AccessibleHelperProcess helper(QStringLiteral("field"));
    ASSERT_TRUE(helper.isReady());
    const AtspiAccessibility accessibility({.perCall = 300ms, .startup = 300ms, .pauseAfterTimeout = 1h});
    const auto focused = focusedSelection(accessibility, helper, content::fieldSelection);
    ASSERT_TRUE(focused);

    helper.pause();
    EXPECT_FALSE(focused->attribute(ax::role));
    helper.resume();
    // Answering again is not enough: the session keeps away from it for its pause.
    EXPECT_FALSE(focused->attribute(ax::selectedText));

    const AtspiAccessibility fresh;
    const auto again = focusedSelection(fresh, helper, content::fieldSelection);
    ASSERT_TRUE(again);
    EXPECT_EQ(textOf(again, ax::role), std::string(ax::textFieldRole));
}

TEST_F(LiveAccessibility, ASelectionAcrossParagraphsIsReadWholeWithItsLineBreaks) {
    for (const bool hypertext : {true, false}) {
        SCOPED_TRACE(hypertext ? "through the hypertext interface" : "through the children in the placeholders' places");
        AccessibleHelperProcess helper(live::PublishedTree{webPage(hypertext)});
        ASSERT_TRUE(helper.isReady());
        const AtspiAccessibility accessibility;
        const auto focused = focusedSelection(accessibility, helper, webPageSelection);
        ASSERT_TRUE(focused);
        EXPECT_EQ(textOf(focused, ax::role), std::string(ax::webAreaRole));
    }
}

// A text with an emoji, as an editor shows it, in each of the three ways toolkits count its
// offsets: selected before, around, just after and right after the emoji; and a page whose two
// paragraphs hold it, selected across both. Selections and carets are given in characters;
// the helper reports them in its counting.
std::string countingTree(const std::string& counting) {
    const auto entry = [&](const char* name, const char* selection, int caret) {
        return R"({"role": "text", "name": ")" + std::string(name) +
               R"(", "states": ["showing", "editable", "multi line"], "text": "Golf hotel café naïve 😀 kilo lima.",
                  "selections": [)" + selection + R"(], "caret": )" + std::to_string(caret) + R"(, "counting": ")" +
               counting + R"("})";
    };
    return R"({"name": "Editor", "windows": [{"role": "frame", "name": "Counting",
      "states": ["active", "showing"], "children": [)" +
           entry("before", "[5, 10]", 10) + "," + entry("around", "[16, 28]", 28) + "," + entry("inside", "[23, 28]", 28) +
           "," + entry("after", "[24, 33]", 24) + R"(,
        {"id": "page", "role": "document web", "name": "page", "states": ["focusable", "showing", "read only"],
         "text": "\uFFFC\uFFFC", "selections": [[0, 2]], "caret": -1, "counting": ")" +
           counting + R"(", "children": [
           {"role": "paragraph", "states": ["showing"], "text": "Alpha 😀 bravo.", "selections": [[6, 14]], "caret": -1,
            "counting": ")" + counting + R"("},
           {"role": "paragraph", "states": ["showing"], "text": "Golf hotel café naïve 😀 kilo lima.",
            "selections": [[0, 23]], "caret": 23, "counting": ")" + counting + R"("}]}]}]})";
}

// The captured text is exactly the selection, never shifted or one character longer; where the
// element's numbers cannot tell how it counts, it gives no text (and the capture takes a copy).
TEST_F(LiveAccessibility, ASelectionByAnEmojiIsReadExactlyHoweverTheToolkitCounts) {
    struct Case {
        const char* name;
        std::optional<std::string> text;  // nothing: cannot be read exactly
        AccessibilityRange range;
    };
    const std::string page = "\U0001F600 bravo.\nGolf hotel caf\u00E9 na\u00EFve \U0001F600";
    const std::vector<Case> exact{{"before", "hotel", {5, 5}},
                                  {"around", "na\u00EFve \U0001F600 kilo", {16, 13}},
                                  {"inside", " kilo", {24, 5}},
                                  {"after", "kilo lima", {25, 9}},
                                  {"page", page, {}}};
    const std::pair<std::string, std::vector<Case>> countings[] = {
        {"characters", exact},
        {"utf16 units", exact},
        // The caret tells where the selection ends; a selection end inside the emoji comes out as
        // (0, 0), and a paragraph without the caret cannot be told.
        {"selections counted twice",
         {{"before", "hotel", {5, 5}},
          {"around", "na\u00EFve \U0001F600 kilo", {16, 13}},
          {"inside", std::nullopt, {}},
          {"after", "kilo lima", {25, 9}},
          {"page", std::nullopt, {}}}},
    };
    for (const auto& [counting, cases] : countings) {
        SCOPED_TRACE(counting);
        AccessibleHelperProcess helper(live::PublishedTree{countingTree(counting)});
        ASSERT_TRUE(helper.isReady());
        const AtspiAccessibility accessibility;
        const auto application = accessibility.applicationElement(helper.processIdentifier());
        for (const auto& entry : cases) {
            SCOPED_TRACE(entry.name);
            AccessibilityElementRef element;
            ASSERT_TRUE(waitUntil([&] { return (element = descendantTitled(application, entry.name)) != nullptr; }));
            const auto selected = element->attribute(ax::selectedText);
            ASSERT_TRUE(selected);
            if (entry.text)
                EXPECT_EQ(selectedTextOf(element), entry.text);
            else
                EXPECT_TRUE(selected->as<AccessibilityInexactValue>());
            // The page's own text is its placeholders.
            if (entry.name == std::string_view("page")) continue;
            const auto range = element->attribute(ax::selectedTextRange);
            if (!entry.text) {
                EXPECT_FALSE(range);
                continue;
            }
            ASSERT_TRUE(range && range->as<AccessibilityRange>());
            EXPECT_EQ(*range->as<AccessibilityRange>(), entry.range);
        }
    }
}

// A placeholder in a text without hypertext is an embedded child only when the children match
// the placeholders one for one; a rich editor's inline image stands beside two scroll bars.
TEST_F(LiveAccessibility, APlaceholderWithoutAChildOfItsOwnIsLeftOut) {
    AccessibleHelperProcess helper(live::PublishedTree{R"({"name": "Editor", "windows": [{
      "role": "frame", "states": ["active", "showing"], "children": [
        {"id": "editor", "role": "text", "states": ["showing", "focusable", "focused", "editable", "multi line"],
         "text": "Look \uFFFC here", "selections": [[0, 11]], "hypertext": false, "children": [
           {"role": "label", "states": ["showing"], "text": "vertical"},
           {"role": "label", "states": ["showing"], "text": "horizontal"}]}]}]})"});
    ASSERT_TRUE(helper.isReady());
    const AtspiAccessibility accessibility;
    EXPECT_TRUE(focusedSelection(accessibility, helper, "Look  here"));
}

// What the selection reader captures from the tree helper publishing this tree.
std::optional<SelectionContext> capturedFrom(const std::string& tree, bool sourceIsBrowser) {
    AccessibleHelperProcess helper(live::PublishedTree{tree});
    if (!helper.isReady()) return std::nullopt;
    const AtspiAccessibility accessibility;
    const RunningApplication application{.processIdentifier = helper.processIdentifier()};
    const AccessibilitySelectionReader reader(accessibility);
    std::optional<SelectionContext> context;
    waitUntil([&] {
        context = reader.readAccessibilitySelection(reader.focusedElements(application), std::nullopt, std::nullopt,
                                                    sourceIsBrowser);
        return context.has_value();
    });
    return context;
}

TEST_F(LiveAccessibility, TheReaderTakesTheWholeSelectionOverTheFocusedParagraphsPart) {
    struct Case {
        std::string tree;
        const char* selection;
        SelectionEditability editability;
        std::string_view role;
    };
    const Case cases[] = {
        {wordProcessorDocument, wordProcessorSelection, SelectionEditability::editable, ax::documentRole},
        {webPage(true, "link"), webPageSelection, SelectionEditability::readOnly, ax::webAreaRole},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.selection);
        const auto context = capturedFrom(entry.tree, true);
        ASSERT_TRUE(context);
        EXPECT_EQ(context->selectedText.str(), entry.selection);
        EXPECT_EQ(context->editability, entry.editability);
        EXPECT_EQ(context->focusedElementRole, Text(entry.role));
    }
}

// One paragraph of a word processor's document or of a page: its selected ranges in characters
// and its caret, -1 where it has none, as both give it for paragraphs without the caret.
// Besides, what else the node holds (its attribute runs, how it counts), as JSON members.
struct ParagraphShape {
    const char* text;
    const char* selections;
    int caret;
    std::string more = {};
};

std::string paragraph(const ParagraphShape& shape) {
    return R"({"role": "paragraph", "states": ["showing", "editable"], "text": ")" + std::string(shape.text) +
           R"(", "selections": [)" + shape.selections + R"(], "caret": )" + std::to_string(shape.caret) +
           (shape.caret >= 0 ? R"(, "id": "caret")" : "") + (shape.more.empty() ? "" : ", " + shape.more) + "}";
}

std::string paragraphs(const std::vector<ParagraphShape>& shapes) {
    std::string list;
    for (const auto& shape : shapes) list += (list.empty() ? "" : ",") + paragraph(shape);
    return list;
}

// A word processor's document, without text of its own, holding these nodes; the paragraph with
// the caret has the focus.
std::string wordProcessorHolding(const std::string& children) {
    return R"({"name": "Word Processor", "focus": "caret", "windows": [{"role": "frame", "states": ["active", "showing"],
      "children": [{"role": "document text", "states": ["showing", "editable", "focusable"], "children": [)" +
           children + "]}]}]}";
}

std::string wordProcessorWith(const std::vector<ParagraphShape>& shapes) {
    return wordProcessorHolding(paragraphs(shapes));
}

// A node without text of its own holding these.
std::string holding(const char* role, const std::string& children) {
    return R"({"role": ")" + std::string(role) + R"(", "states": ["showing"], "children": [)" + children + "]}";
}

std::string placeholders(std::size_t count) {
    std::string text;
    for (std::size_t index = 0; index < count; ++index) text += "\\uFFFC";
    return text;
}

// A page in a browser holding these nodes, with one placeholder for each, and the range over them.
std::string pageHolding(const std::string& text, const char* range, const std::string& children) {
    return R"({"name": "Web Browser", "focus": "page", "windows": [{"role": "frame", "states": ["active", "showing"],
      "children": [{"id": "page", "role": "document web", "states": ["showing", "focusable", "editable"],
       "text": ")" + text + R"(", "selections": [)" + range + R"(], "caret": -1, "children": [)" + children + "]}]}]}";
}

std::string pageWith(const char* range, const std::vector<ParagraphShape>& shapes) {
    return pageHolding(placeholders(shapes.size()), range, paragraphs(shapes));
}

// A selection that reaches into the next paragraph, even by nothing of its text, holds the line
// break between them, and a blank line it crosses stays: the rewrite goes back between those
// edges. Word processors show no range where the selection only reaches into a paragraph, or an
// empty one; the caret, at the paragraph's start or end, tells, and where it stands at the
// selection's other end nothing tells: a copy confirms the edges. Browsers end their range before
// the paragraph whose start the selection ends at, and begin it at the paragraph whose end it
// starts from.
TEST_F(LiveAccessibility, ASelectionKeepsTheParagraphBreaksItReachesAcross) {
    const char* alpha = "Alpha bravo charlie delta echo foxtrot.";
    struct Case {
        const char* name;
        std::string tree;
        const char* text;
        SelectionEdges edges;
    };
    const Case cases[] = {
        {"a whole paragraph with its break, the caret at the next one's start",
         wordProcessorWith({{alpha, "[0, 39]", -1}, {"Golf hotel.", "", 0}, {"Mike november.", "", -1}}), alpha,
         {"", "\n"}},
        {"the same, shown as an empty range at the next one's start",
         wordProcessorWith({{alpha, "[0, 39]", -1}, {"Golf hotel.", "[0, 0]", 0}}), alpha, {"", "\n"}},
        {"an empty paragraph crossed",
         wordProcessorWith({{"Golf hotel.", "[0, 11]", -1}, {"", "", -1}, {"Mike november.", "[0, 14]", 14}}),
         "Golf hotel.\n\nMike november.", {}},
        {"an empty paragraph and the break after it",
         wordProcessorWith({{"Golf hotel.", "[0, 11]", -1}, {"", "", -1}, {"Mike november.", "", 0}}), "Golf hotel.",
         {"", "\n\n"}},
        {"selected backwards to the end of the paragraph before",
         wordProcessorWith({{alpha, "", 39}, {"Golf hotel.", "[0, 11]", -1}}), "Golf hotel.", {"\n", ""}},
        {"an empty range at the end of the paragraph before",
         wordProcessorWith({{alpha, "[39, 39]", -1}, {"Golf hotel.", "[0, 11]", 11}}), "Golf hotel.", {"\n", ""}},
        {"the next paragraph holds no part of it",
         wordProcessorWith({{alpha, "[0, 39]", 39}, {"Golf hotel.", "", -1}}), alpha, {}},
        {"from a paragraph's start with the caret at its end: it may begin at the end of the one before",
         wordProcessorWith({{alpha, "", -1}, {"Golf hotel.", "[0, 11]", 11}}), "Golf hotel.", {}},
        {"a word at a paragraph's start, the same",
         wordProcessorWith({{alpha, "", -1}, {"Golf hotel.", "[0, 4]", 4}, {"Mike.", "", -1}}), "Golf", {}},
        {"backwards from a paragraph's end: it may end at the start of the one after",
         wordProcessorWith({{alpha, "[0, 39]", 0}, {"Golf hotel.", "", -1}}), alpha, {}},
        {"from the first paragraph's start", wordProcessorWith({{alpha, "[0, 5]", 5}, {"Golf hotel.", "", -1}}),
         "Alpha", {}},
        {"a page: the range ends before the paragraph with the caret at its start",
         pageWith("[0, 1]", {{alpha, "[0, 39]", -1}, {"Golf hotel.", "", 0}, {"Mike november.", "", -1}}), alpha,
         {"", "\n"}},
        {"a page: the range begins at the paragraph it starts at the end of",
         pageWith("[0, 2]", {{alpha, "", -1}, {"Golf hotel.", "[0, 11]", 11}}), "Golf hotel.", {"\n", ""}},
        {"a page: a paragraph crossed without a range of its own is taken whole",
         pageWith("[0, 3]", {{alpha, "[31, 39]", -1}, {"Golf hotel.", "", -1}, {"Mike november.", "[0, 4]", 4}}),
         "foxtrot.\nGolf hotel.\nMike", {}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto context = capturedFrom(entry.tree, false);
        ASSERT_TRUE(context);
        EXPECT_EQ(context->selectedText.str(), entry.text);
        auto edges = entry.edges;
        // A word processor's paste drops a text's final line break; a page's does not.
        edges.pasteDropsFinalLineBreak = !std::string_view(entry.name).starts_with("a page");
        EXPECT_EQ(context->selectionEdges, edges);
        // Each is joined from several paragraphs, or reaches its paragraph's edge: a copy must
        // confirm it.
        EXPECT_TRUE(context->unconfirmed);
    }
}

// What the selection reader makes of the tree the helper publishes, read once the helper's focus
// is known: nothing where the reading knows it would leave part of the selection out.
std::optional<SelectionContext> readingOf(const std::string& tree) {
    AccessibleHelperProcess helper(live::PublishedTree{tree});
    if (!helper.isReady()) {
        ADD_FAILURE() << "the tree helper did not start";
        return std::nullopt;
    }
    const AtspiAccessibility accessibility;
    const RunningApplication application{.processIdentifier = helper.processIdentifier()};
    const AccessibilitySelectionReader reader(accessibility);
    element_reads::Elements focused;
    const bool known = waitUntil([&] {
        focused = reader.focusedElements(application);
        return !focused.empty() && focused.front()->processIdentifier() == helper.processIdentifier();
    });
    EXPECT_TRUE(known) << "the helper's focus never showed";
    return reader.readAccessibilitySelection(focused, std::nullopt, std::nullopt, false);
}

// Sections below a page, each one placeholder for the next, down to a selected paragraph.
std::string nestedSections(int levels) {
    if (levels == 0) return paragraph({"Deep text.", "[0, 10]", 10});
    return R"({"role": "section", "states": ["showing"], "text": "\uFFFC", "selections": [[0, 1]], "caret": -1,
               "children": [)" + nestedSections(levels - 1) + "]}";
}

std::vector<ParagraphShape> selectedLines(std::size_t count) {
    std::vector<ParagraphShape> lines(count, ParagraphShape{"Line.", "[0, 5]", -1});
    lines.back().caret = 5;
    return lines;
}

// Documents of other shapes than plain paragraphs on screen. A reading joined from several
// elements (a word processor publishes only the paragraphs on screen), or of a part of a larger
// text that the selection reaches the edge of, cannot show that it holds the whole selection: it
// is unconfirmed, for a copy to confirm. One that knows it leaves part of the selection out (an
// element without text, or that cannot be found, past the bounds of a reading, or a range that
// may be a failed conversion) gives nothing, so that the copy is taken. One element whose
// selection lies inside it, or a text of its own, stands as it is.
TEST_F(LiveAccessibility, AReadingSaysWhetherItHoldsTheWholeSelection) {
    const char* alpha = "Alpha bravo charlie delta echo foxtrot.";
    const auto cell = [](const std::string& paragraphs) { return holding("table cell", paragraphs); };
    struct Case {
        const char* name;
        std::string tree;
        std::optional<std::string> text;  // nothing: the reading gives nothing
        bool unconfirmed = true;
        SelectionEdges edges = {};
    };
    const Case cases[] = {
        {"a phrase inside one paragraph", wordProcessorWith({{alpha, "[6, 19]", 19}, {"Golf hotel.", "", -1}}),
         "bravo charlie", false},
        {"the paragraphs on screen, all selected",
         wordProcessorWith({{"Paragraph 56.", "[0, 13]", -1}, {"Paragraph 57.", "[0, 13]", -1}, {"Paragraph 58.", "[0, 9]", 9}}),
         "Paragraph 56.\nParagraph 57.\nParagraph"},
        {"a table between two paragraphs",
         wordProcessorHolding(paragraph({"Before the table.", "[0, 17]", -1}) + "," +
                              holding("table", cell(paragraph({"Cell one.", "[0, 9]", -1})) + "," +
                                                   cell(paragraph({"Right cell.", "[0, 11]", -1}))) +
                              "," + paragraph({"After the table.", "[0, 16]", 16})),
         "Before the table.\nCell one.\nRight cell.\nAfter the table."},
        {"two paragraphs of a cell",
         wordProcessorHolding(paragraph({"Before.", "", -1}) + "," +
                              holding("table", cell(paragraphs({{"Cell line one.", "[0, 14]", -1},
                                                                 {"Cell line two.", "[0, 14]", 14}})) +
                                                   "," + cell(paragraph({"Right cell.", "", -1})))),
         "Cell line one.\nCell line two."},
        {"a picture between the paragraphs",
         wordProcessorHolding(paragraph({"Alpha.", "[0, 6]", -1}) + R"(, {"role": "image", "states": ["showing"]}, )" +
                              paragraph({"Bravo.", "[0, 6]", 6})),
         std::nullopt},
        {"more paragraphs than a reading takes", wordProcessorWith(selectedLines(70)), std::nullopt},
        {"list paragraphs, their labels left out",
         wordProcessorWith({{"After the table.", "[0, 16]", -1},
                            {"1. First item", "[0, 13]", -1, R"("runs": [3])"},
                            {"2. Second item", "[0, 3]", 3, R"("runs": [3])"}}),
         "After the table.\nFirst item", true, {"", "\n"}},
        {"a list paragraph's own text", wordProcessorWith({{"Intro.", "", -1}, {"1. First item", "[3, 13]", 13, R"("runs": [3])"}}),
         "First item"},
        {"a number typed into a paragraph", wordProcessorWith({{"1. Typed by hand", "[0, 16]", 16}, {"Next.", "", -1}}),
         "1. Typed by hand"},
        {"a number typed in bold into a paragraph",
         wordProcessorWith({{"1. Typed by hand", "[0, 16]", 16, R"("runs": [3], "runAttributes": [{"weight": "700"}, {}])"},
                            {"Next.", "", -1}}),
         "1. Typed by hand"},
        {"an empty list paragraph, its label all its text",
         wordProcessorWith({{"Intro.", "[0, 6]", -1}, {"2. ", "[0, 3]", 3, R"("runs": [3])"}}), "Intro.", true,
         {"", "\n"}},
        {"a rich text area whose paragraph after an emoji reports (0, 0)",
         pageWith("[0, 3]", {{"Alpha bravo.", "[0, 12]", -1},
                             {"Great job \U0001F389", "[0, 11]", -1, R"("counting": "selections counted twice")"},
                             {"Golf hotel.", "[0, 11]", 11}}),
         std::nullopt},
        {"the same with the caret at that paragraph's start",
         pageWith("[0, 2]", {{"Alpha bravo.", "[0, 12]", -1},
                             {"Great job \U0001F389", "[0, 11]", 0, R"("counting": "selections counted twice")"}}),
         std::nullopt},
        {"a page nested deeper than a reading goes", pageHolding(placeholders(1), "[0, 1]", nestedSections(9)),
         std::nullopt},
        {"a page nested as deep as a reading goes", pageHolding(placeholders(1), "[0, 1]", nestedSections(6)),
         "Deep text."},
        {"more embedded children than a reading takes", pageWith("[0, 520]", selectedLines(520)), std::nullopt},
        {"a placeholder whose child cannot be found",
         pageHolding(placeholders(2), "[0, 2]", paragraph({"Alpha.", "[0, 6]", -1})), std::nullopt},
        {"an embedded child without text",
         pageHolding(placeholders(3), "[0, 3]",
                     paragraph({"Alpha.", "[0, 6]", -1}) + R"(, {"role": "image", "states": ["showing"]}, )" +
                         paragraph({"Bravo.", "[0, 6]", 6})),
         std::nullopt},
        {"the part of a page's text that the selection reaches the end of",
         R"({"name": "Web Browser", "focus": "piece", "windows": [{"role": "frame", "states": ["active", "showing"],
             "children": [{"id": "piece", "role": "section", "states": ["showing", "focusable"], "text": "Alpha bravo.",
                           "selections": [[0, 5]], "caret": 5}]}]})",
         "Alpha"},
        {"a text area selected whole",
         R"({"name": "Editor", "focus": "area", "windows": [{"role": "frame", "states": ["active", "showing"],
             "children": [{"id": "area", "role": "text", "states": ["showing", "focusable", "editable", "multi line"],
                           "text": "Alpha bravo.", "selections": [[0, 12]], "caret": 12}]}]})",
         "Alpha bravo.", false},
        {"more ranges than a reading takes",
         R"({"name": "Editor", "focus": "area", "windows": [{"role": "frame", "states": ["active", "showing"],
             "children": [{"id": "area", "role": "text", "states": ["showing", "focusable", "editable", "multi line"],
                           "text": "abcdefghijklmnopqrstuvwxyz", "caret": 0, "selections":
               [[0,1],[1,2],[2,3],[3,4],[4,5],[5,6],[6,7],[7,8],[8,9],[9,10],[10,11],[11,12],[12,13],[13,14],[14,15],[15,16],[16,17]]}]}]})",
         std::nullopt},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto context = readingOf(entry.tree);
        if (!entry.text) {
            EXPECT_EQ(context, std::nullopt);
            continue;
        }
        ASSERT_TRUE(context);
        EXPECT_EQ(context->selectedText.str(), *entry.text);
        EXPECT_EQ(context->unconfirmed, entry.unconfirmed);
        auto edges = entry.edges;
        edges.pasteDropsFinalLineBreak = entry.tree.find("document text") != std::string::npos;
        EXPECT_EQ(context->selectionEdges, edges);
    }
}

// A toolkit that sends no focus events and marks a tab and the filler around the editor as
// focused too, both found before the editor in a search from the window.
constexpr const char* misleadingFocus = R"({"name": "Mail", "announceFocus": false, "windows": [{
  "id": "window", "role": "frame", "name": "New message", "states": ["active", "showing", "visible"],
  "children": [
    {"id": "tabs", "role": "page tab list", "states": ["showing"], "children": [
      {"id": "tab", "role": "page tab", "name": "Draft", "states": ["showing", "focusable", "focused"]}]},
    {"id": "filler", "role": "filler", "states": ["showing", "focused"], "children": [
      {"id": "scroller", "role": "scroll pane", "states": ["showing"], "children": [
        {"id": "editor", "role": "text", "states": ["showing", "focusable", "focused", "editable", "multi line"],
         "text": "Dear team, the release moves to Friday.", "selections": [[0, 9]]}]}]},
    {"id": "subject", "role": "entry", "states": ["showing", "focusable", "editable"], "text": "Release",
     "selections": [[0, 7]]}
  ]}]})";

TEST_F(LiveAccessibility, WithoutFocusEventsTheFocusIsTheDeepestElementThatTakesText) {
    AccessibleHelperProcess helper(live::PublishedTree{misleadingFocus});
    ASSERT_TRUE(helper.isReady());
    const AtspiAccessibility accessibility;
    const auto application = accessibility.applicationElement(helper.processIdentifier());
    const auto focused = elementOf(application, ax::focusedUIElement);
    ASSERT_TRUE(focused);
    EXPECT_EQ(textOf(focused, ax::role), std::string(ax::textAreaRole));
    EXPECT_EQ(textOf(focused, ax::selectedText), "Dear team");

    // The focus moves without a word: the element found before no longer says it has it.
    ASSERT_TRUE(helper.send("focus subject silent"));
    const auto moved = elementOf(application, ax::focusedUIElement);
    ASSERT_TRUE(moved);
    EXPECT_EQ(textOf(moved, ax::role), std::string(ax::textFieldRole));
    EXPECT_EQ(textOf(moved, ax::selectedText), "Release");
}

// An application that takes 30 ms to answer each call, with a window of a hundred elements:
// reading around its focus unbounded takes many seconds.
std::string slowApplication() {
    std::string groups;
    for (int group = 0; group < 10; ++group) {
        std::string labels;
        for (int label = 0; label < 10; ++label)
            labels += std::string(label ? "," : "") + R"({"role": "label", "states": ["showing"], "text": "line"})";
        groups += std::string(group ? "," : "") + R"({"role": "panel", "states": ["showing"], "children": [)" + labels + "]}";
    }
    return R"({"name": "Slow", "replyDelayMs": 30, "focus": "window", "windows": [{"id": "window", "role": "frame",
               "states": ["active", "showing", "focusable"], "children": [)" + groups + "]}]}";
}

TEST_F(LiveAccessibility, AReadTimeBudgetBoundsEveryReadOfASlowApplication) {
    AccessibleHelperProcess helper(live::PublishedTree{slowApplication()});
    ASSERT_TRUE(helper.isReady());
    const RunningApplication application{.processIdentifier = helper.processIdentifier()};
    AtspiAccessibility accessibility;
    const AccessibilitySelectionReader reader(accessibility);
    {
        const AccessibilityReadTimeBudget budget(accessibility, 300ms);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(reader.readAccessibilitySelection(reader.focusedElements(application), std::nullopt, std::nullopt,
                                                       false));
        // Generous: unbounded, the same reading takes well over ten seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
        EXPECT_FALSE(elementOf(accessibility.systemWideElement(), ax::focusedUIElement)) << "the budget is used up";
    }
    // The bound ends with the budget, and a call it cut short did not count as a hang. Nothing
    // was sent once it was used up, so the application has no backlog of calls to work off first.
    const auto ended = std::chrono::steady_clock::now();
    EXPECT_TRUE(waitUntil([&] {
        const auto focused = elementOf(accessibility.systemWideElement(), ax::focusedUIElement);
        return focused && textOf(focused, ax::role) == "AXWindow";
    }));
    EXPECT_LT(std::chrono::steady_clock::now() - ended, 1s);
}

// Terminals that no window class or desktop entry names still say what they are: the element
// with the focus has the terminal role.
TEST_F(LiveAccessibility, TellsATerminalByItsFocusedElementsRole) {
    const auto tree = [](const char* role) {
        return R"({"name": "Shell", "windows": [{"role": "frame", "states": ["active", "showing"], "children": [
                   {"id": "screen", "role": ")" + std::string(role) + R"(", "states": ["showing", "focusable", "focused"],
                    "text": "$ make"}]}]})";
    };
    for (const auto& [role, terminal] : {std::pair{"terminal", true}, std::pair{"text", false}}) {
        SCOPED_TRACE(role);
        AccessibleHelperProcess helper(live::PublishedTree{tree(role)});
        ASSERT_TRUE(helper.isReady());
        const AtspiAccessibility accessibility;
        EXPECT_EQ(accessibility.focusedElementIsTerminal(helper.processIdentifier()), terminal);
    }
    EXPECT_FALSE(AtspiAccessibility().focusedElementIsTerminal(getpid()));
}

// The capture as the application runs it, on the live accessibility form; the pasteboard, keys
// and workspace it does not use here are simulated.
class LiveAccessibilityCapture : public LiveAccessibility {
protected:
    CapturePlatform platform() {
        return {accessibility_,          trust_,            desktop_.pasteboard, desktop_.keyboard, desktop_.workspace,
                desktop_.eventMonitors, desktop_.richText, desktop_.scheduler,  desktop_.log};
    }

    AtspiAccessibility accessibility_;
    SimulatedDesktop desktop_;
    SimulatedAccessibilityTrust trust_;
};

TEST_F(LiveAccessibilityCapture, ABrowsersPageHintComesFromTheFocusedPageNotItsOwnInterface) {
    AccessibleHelperProcess helper(live::PublishedTree{webPage(true, "link")});
    ASSERT_TRUE(helper.isReady());
    const LiveContextCaptureBackend backend(platform());
    const RunningApplication browser{.processIdentifier = helper.processIdentifier(),
                                     .localizedName = "Chromium",
                                     .bundleIdentifier = "chromium"};
    std::optional<SelectionContext> captured;
    ASSERT_TRUE(waitUntil([&] { return (captured = backend.captureAccessibilitySelection(browser)).has_value(); }));
    EXPECT_EQ(captured->selectedText.str(), webPageSelection);
    EXPECT_EQ(captured->sourcePageHint, Text("gmail_web"));
}

void setAccessibilityBusEnabled(bool enabled) {
    auto set = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                              QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(enabled));
    const auto reply = QDBusConnection::sessionBus().call(set);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

TEST_F(LiveAccessibility, TrustFollowsTheAccessibilityBusAndThePromptTurnsItOn) {
    setAccessibilityBusEnabled(false);
    AtspiAccessibilityTrust trust;
    EXPECT_FALSE(trust.isProcessTrusted());

    trust.requestTrustWithPrompt();
    EXPECT_TRUE(trust.isProcessTrusted());
    EXPECT_TRUE(AtspiAccessibilityTrust().isProcessTrusted());
}

bool desktopAccessibilitySwitch() {
    const glib::ObjectPtr<GSettings> settings(g_settings_new("org.gnome.desktop.interface"));
    return g_settings_get_boolean(settings.get(), "toolkit-accessibility");
}

// The bus forgets IsEnabled with each session; the grant is kept in the preferences and in the
// desktop's own switch, and a trust made at the next start turns the bus on again by itself.
TEST_F(LiveAccessibility, TheGrantOutlivesTheSessionsAccessibilityBus) {
    InMemoryPreferencesStore preferences;
    setAccessibilityBusEnabled(false);
    EXPECT_FALSE(AtspiAccessibilityTrust(&preferences).isProcessTrusted()) << "nothing was granted yet";

    AtspiAccessibilityTrust trust(&preferences);
    trust.requestTrustWithPrompt();
    EXPECT_TRUE(trust.isProcessTrusted());
    EXPECT_EQ(preferences.boolean(AtspiAccessibilityTrust::grantedKey), true);
    EXPECT_TRUE(desktopAccessibilitySwitch());

    setAccessibilityBusEnabled(false);  // as a new session's bus starts
    EXPECT_FALSE(trust.isProcessTrusted());
    const AtspiAccessibilityTrust nextStart(&preferences);
    EXPECT_TRUE(nextStart.isProcessTrusted());
}

}  // namespace
}  // namespace mirvel
