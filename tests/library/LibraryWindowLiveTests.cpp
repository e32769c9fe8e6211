// The Library window on a real X11 display with a window manager: pinned, it stays above a
// window brought to the front after it; unpinned, it goes back among the normal windows. A note
// typed at the keyboard and the list's place survive the window minimised and restored, and
// closing it through the window manager asks about the note first.
#include "LiveDesktop.h"

#include "kit/PanelIconButton.h"
#include "kit/WindowStacking.h"
#include "library/LibraryBrowserModel.h"
#include "library/LibraryDetailView.h"
#include "library/LibraryRootView.h"
#include "library/LibrarySidebarView.h"
#include "library/LibraryWorkspaceView.h"
#include "platform/linux/x11/X11Workspace.h"
#include "store/InMemoryScenarioCardRepository.h"
#include "store/NoopSyncCoordinator.h"

#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>

// Google Test first: Xlib's macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace mirvel {
namespace {

using testing::HelperProcess;
using testing::runEventsUntil;

// The build supplies the path of this helper program as a string literal. The pinning test starts
// it to get a window of another process.
const QString editorWindow = QStringLiteral(MIRVEL_EDITOR_WINDOW);

// What the window manager publishes about its windows, read on a connection of the test's own.
class ManagedWindows {
public:
    // Opens the display named by the environment, apart from Qt's own connection. The queries
    // below need it to have opened.
    ManagedWindows() : display_(XOpenDisplay(nullptr)) {}
    ~ManagedWindows() {
        if (display_) XCloseDisplay(display_);
    }
    // A copy would share the connection, and the second destructor would close it again.
    ManagedWindows(const ManagedWindows&) = delete;
    ManagedWindows& operator=(const ManagedWindows&) = delete;

    // Client windows from the bottom of the stack to its top.
    std::vector<Window> stacking() const { return windowList(DefaultRootWindow(display_), "_NET_CLIENT_LIST_STACKING"); }

    // The list runs from bottom to top, so the later position is the higher window: in editor,
    // library the library is above. If either window is missing the answer is false, so a false
    // result alone does not prove the opposite order.
    bool isAbove(Window upper, Window lower) const {
        const std::vector<Window> order = stacking();
        const auto upperAt = std::find(order.begin(), order.end(), upper);
        const auto lowerAt = std::find(order.begin(), order.end(), lower);
        return upperAt != order.end() && lowerAt != order.end() && upperAt > lowerAt;
    }

    // A window enters the list once the window manager has taken it over, which happens some time
    // after show(), so callers poll for this.
    bool isManaged(Window window) const {
        const std::vector<Window> order = stacking();
        return std::find(order.begin(), order.end(), window) != order.end();
    }

    // What a taskbar or the title bar's close button asks of the window manager.
    void requestClose(Window window) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom("_NET_CLOSE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 2;  // from a pager or taskbar
        // Goes to the root window with the masks a window manager listens on, so the manager gets
        // the request and passes it on. The Library is then closed as a user would close it, not
        // by a direct call.
        XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        // Xlib buffers requests, and nothing here waits for a reply that would send them out.
        XFlush(display_);
    }

    // The property holds atoms, which have the same unsigned long type as windows, so windowList
    // can read it too.
    bool isKeptAbove(Window window) const {
        const std::vector<Window> states = windowList(window, "_NET_WM_STATE");
        return std::find(states.begin(), states.end(), atom("_NET_WM_STATE_ABOVE")) != states.end();
    }

    // Gives nothing until the process has a managed window that carries its id. With several, the
    // lowest in the stack is returned.
    std::optional<Window> windowOfProcess(pid_t pid) const {
        for (Window window : stacking()) {
            const std::vector<Window> owner = windowList(window, "_NET_WM_PID", XA_CARDINAL);
            if (!owner.empty() && static_cast<pid_t>(owner.front()) == pid) return window;
        }
        return std::nullopt;
    }

private:
    // False lets the server create a name it does not know yet, so asking before anyone has used
    // the property still gives a valid atom.
    Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

    // A property of 32-bit items (windows, atoms, cardinals), which Xlib hands over as longs.
    std::vector<Window> windowList(Window window, const char* property, Atom type = AnyPropertyType) const {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        std::vector<Window> items;
        // The call also succeeds for a property that is not set. The format is then 0, so the
        // check for 32 makes the result an empty list. At most 4096 items are read.
        if (XGetWindowProperty(display_, window, atom(property), 0, 4096, False, type, &actualType, &format, &count,
                               &remaining, &data) == Success &&
            data && format == 32) {
            // The items must be read as unsigned long even where that is 64 bits wide. Stepping
            // through them as 32-bit values would split each one in two.
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            items.assign(values, values + count);
        }
        // Outside the branch, because Xlib may also hand over memory when the format is not the
        // one wanted.
        if (data) XFree(data);
        return items;
    }

    Display* display_;
};

// The application object is made once for the suite, before any test builds a widget.
class LibraryWindowLive : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }
};

TEST_F(LibraryWindowLive, APinnedLibraryStaysAboveAWindowBroughtToTheFrontAfterIt) {
    // Declared first so that it is there before the windows open and is still running while they
    // are destroyed.
    testing::WindowManager windowManager;
    X11Workspace workspace;
    ManagedWindows windows;

    HelperProcess editor(editorWindow, {"-name", "library-live-editor"});
    ASSERT_TRUE(editor.waitForLine("ready"));
    const auto editorPid = static_cast<pid_t>(editor.processId());
    std::optional<Window> editorWindowId;
    // The condition also stores its result, so the id is set as soon as the wait succeeds.
    ASSERT_TRUE(runEventsUntil([&] { return (editorWindowId = windows.windowOfProcess(editorPid)).has_value(); }));
    const auto editorApplication = workspace.runningApplication(editorPid);
    ASSERT_TRUE(editorApplication);
    // Activation is only a request to the window manager, so the wait for the editor to be active
    // comes before any look at the stacking order.
    const auto bringEditorToFront = [&] {
        workspace.activate(*editorApplication);
        return runEventsUntil([&] { return workspace.isActive(*editorApplication); });
    };

    LibraryRootView library(std::make_shared<InMemoryScenarioCardRepository>(std::vector<ScenarioCard>{},
                                                                                  std::map<Uuid, ReviewState>{}),
                                 std::make_shared<NoopSyncCoordinator>(), [] {});
    library.show();
    const auto libraryWindow = static_cast<Window>(library.winId());
    ASSERT_TRUE(runEventsUntil([&] { return windows.isManaged(libraryWindow); }));

    ASSERT_TRUE(bringEditorToFront());
    // The starting point: without a pin the editor covers the Library. Unless this holds, the
    // pinned check below would prove nothing.
    EXPECT_TRUE(runEventsUntil([&] { return windows.isAbove(*editorWindowId, libraryWindow); }));

    library.togglePin();
    // The window id read before pinning is still used, so changing the level must keep the same
    // native window and not replace it.
    EXPECT_TRUE(runEventsUntil([&] { return windows.isKeptAbove(libraryWindow); }));
    EXPECT_TRUE(library.isVisible());
    // The editor is activated again after the pin, so the order below comes from the pin and not
    // from which window was used last.
    ASSERT_TRUE(bringEditorToFront());
    EXPECT_TRUE(runEventsUntil([&] { return windows.isAbove(libraryWindow, *editorWindowId); }));

    library.togglePin();
    EXPECT_TRUE(runEventsUntil([&] { return !windows.isKeptAbove(libraryWindow); }));
    ASSERT_TRUE(bringEditorToFront());
    EXPECT_TRUE(runEventsUntil([&] { return windows.isAbove(*editorWindowId, libraryWindow); }));
}

// Each card is a minute older than the one before it. With 60 cards, "phrase 59" is 59 times 60,
// or 3540, seconds older than "phrase 0", and no two share a time that would leave their order
// open.
std::vector<ScenarioCard> manyCards(int count) {
    std::vector<ScenarioCard> cards;
    for (int index = 0; index < count; ++index) {
        ScenarioCard card;
        card.id = Uuid::random();
        card.headlinePhrase = "phrase " + std::to_string(index);
        card.sourceType = SourceType::reading;
        card.createdAt = Instant::fromUnixSeconds(1'772'000'000.0 - index * 60.0);
        cards.push_back(std::move(card));
    }
    return cards;
}

// The simulated pointer works in screen coordinates, so the widget must be in its final place when
// this is worked out.
QPoint centreOnScreen(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }

TEST_F(LibraryWindowLive, ANoteTypedAndTheListsPlaceOutliveMinimisingAndClosingAsksFirst) {
    testing::WindowManager windowManager;
    testing::WindowStateProbe probe;
    ManagedWindows windows;
    testing::FakeInput input;
    const std::vector<ScenarioCard> cards = manyCards(60);
    auto store = std::make_shared<InMemoryScenarioCardRepository>(cards, std::map<Uuid, ReviewState>{});
    LibraryRootView library(store, std::make_shared<NoopSyncCoordinator>(), [] {});
    library.show();
    const auto window = static_cast<std::uintptr_t>(library.winId());
    const auto libraryWindow = static_cast<Window>(window);
    ASSERT_TRUE(runEventsUntil([&] { return probe.isViewable(window) && !library.model().cards().empty(); }));
    bringToFront(library);
    // The click and the keys go to whatever is in front and has the focus, so the window must be
    // active before any input is sent.
    ASSERT_TRUE(runEventsUntil([&] { return probe.activeWindow() == window; }));

    QListView& list = library.workspace().sidebar().list();
    // Halfway down, so a list that jumped back to the top or to the selected first row would be
    // noticed.
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum() / 2);
    const auto topRow = [&] { return list.indexAt(QPoint(0, 0)).data().toString().toStdString(); };
    const std::string place = topRow();

    LibraryDetailView* detail = library.workspace().detailView();
    ASSERT_NE(detail, nullptr);
    const Uuid cardID = detail->card().id;
    const QPoint editButton = centreOnScreen(*detail->findChild<PanelIconButton*>());
    input.click(editButton.x(), editButton.y(), 1);
    auto& field = *detail->findChild<QPlainTextEdit*>("noteEditor");
    // Keys sent before the field has the focus would end up in another widget.
    ASSERT_TRUE(runEventsUntil([&] { return field.hasFocus(); }));
    input.tap({"n"});
    input.tap({"o"});
    ASSERT_TRUE(runEventsUntil([&] { return library.model().noteDraft(cardID) == "no"; }));

    library.showMinimized();
    ASSERT_TRUE(runEventsUntil([&] { return probe.hasState(window, "_NET_WM_STATE_HIDDEN"); }));
    bringToFront(library);  // as opening the Library from the tray does
    // The focus must return to the note field without a click. Both pointers are used again after
    // the restore, so the detail view must not have been rebuilt.
    ASSERT_TRUE(runEventsUntil([&] { return probe.activeWindow() == window && field.hasFocus(); }));
    EXPECT_EQ(library.workspace().detailView(), detail);
    EXPECT_EQ(field.toPlainText(), "no");
    EXPECT_EQ(topRow(), place);

    // Closed from the window manager: asked first; Escape keeps the window and the note.
    windows.requestClose(libraryWindow);
    ASSERT_TRUE(runEventsUntil([&] {
        const QMessageBox* prompt = library.workspace().closeConfirmation();
        // Waits until the prompt is the active window, or Escape would go to the note field behind
        // it.
        return prompt && prompt->isVisible() && prompt->isActiveWindow();
    }));
    input.tap({"Escape"});
    ASSERT_TRUE(runEventsUntil([&] { return library.workspace().closeConfirmation() == nullptr; }));
    EXPECT_TRUE(library.isVisible());
    // Once the prompt is gone the focus has to be back in the field, because the shortcut that
    // follows is handled there.
    ASSERT_TRUE(runEventsUntil([&] { return field.hasFocus(); }));

    // Control+Return saves; with nothing left unsaved the window closes without a question.
    input.tap({"Control_L", "Return"});
    ASSERT_TRUE(runEventsUntil([&] { return store->card(cardID)->userNote == Text("no"); }));
    // Sent only after the store holds the note. A request that overtook the save would bring the
    // question up again.
    windows.requestClose(libraryWindow);
    EXPECT_TRUE(runEventsUntil([&] { return !library.isVisible(); }));
    EXPECT_EQ(library.workspace().closeConfirmation(), nullptr);
}

}  // namespace
}  // namespace mirvel
