// The whole road, on the real `mirvel` program: started as a user starts it, driven through the
// keyboard as a user drives it, and read from its log.
#include "LiveShellTest.h"

#include "AccessibleHelperProcess.h"

#include "../x11/LiveDesktop.h"
#include "ScriptedServer.h"
#include "core/Json.h"
#include "engine/PreviewLLMClient.h"
#include "settings/MirvelSettingsStore.h"
#include "store/MirvelPersistenceStack.h"
#include "store/PersistentScenarioCardRepository.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <functional>
#include <iostream>
#include <mutex>

namespace mirvel::live {
namespace {

using live::AccessibleHelperProcess;
using live::PublishedTree;
using testing::FakeInput;
using testing::HelperProcess;
using testing::runEventsFor;
using testing::runEventsUntil;
using testing::ScratchFolder;

class WholeRoad : public LiveShellTest {
protected:
    // A provider on loopback that answers every press with the rewrite "REWRITE", in pieces.
    void answerEveryPressWithARewrite(testing::ScriptedServer& server) const {
        const std::string answer = json::dump({
            {"primarySuggestion", "REWRITE"},
            {"alternatives", {"ANOTHER"}},
            {"explanation", "Shorter."},
        });
        server.onPost("/v1/chat/completions", [answer](const httplib::Request&, httplib::Response& response) {
            testing::ScriptedServer::respondInPieces(response,
                                                     chatCompletionEvents(PreviewLLMClient::chunks(answer, 40)));
        });
        desktop_->configureCompatibleProvider(server.url("/v1"), "loopback-model", "sk-loopback-3c1f");
    }

    // Mirvel as the user meets it: launched, its shortcut armed and the Library open once.
    MirvelProcess& startMirvelAndWaitForTheLibrary() {
        MirvelProcess& mirvel = startMirvel();
        EXPECT_TRUE(mirvel.waitForMessage("Finished application launch in "));
        EXPECT_TRUE(runEventsUntil([&] { return visibleWindowsTitled(mirvel.processId(), "Library") == 1; }));
        return mirvel;
    }

    // The editor in front, as the user has it before pressing the shortcut: it holds the focus,
    // Mirvel knows itself in the background, and the window manager has settled.
    static bool editorHoldsTheFocus(MirvelProcess& mirvel, const LiveEditor& editor) {
        const auto settled = [&] {
            if (activeWindowProcessId() != editor.processId()) return false;
            const std::string last = lastActivationChange(mirvel);
            return last.empty() || last == "Application resigned active.";
        };
        if (!runEventsUntil(settled)) return false;
        runEventsFor(std::chrono::milliseconds(300));
        return settled();
    }

    // The lifecycle line of Mirvel's last activation change; empty before the first.
    static std::string lastActivationChange(MirvelProcess& mirvel) {
        const auto lines = mirvel.messages("AppLifecycle");
        const auto last = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) {
            return line == "Application became active." || line == "Application resigned active.";
        });
        return last == lines.rend() ? std::string() : *last;
    }

    // Mirvel started with a made-up key in its environment, through the launcher when one is given
    // (which runs it as its only child): the key reaches the settings, and Mirvel's environment
    // block, read as other programs read it, no longer holds it.
    void expectAKeyHandedOverStoredAndLeftInNoEnvironmentBlock(const QStringList& launcher) {
        const QByteArray key = "sk-live-environment-0123456789abcdef";
        QProcessEnvironment environment = desktop_->environment();
        environment.insert(QStringLiteral("MIRVEL_API_KEY"), QString::fromLatin1(key));
        MirvelProcess& mirvel = startMirvel(environment, launcher);
        ASSERT_TRUE(mirvel.waitForMessage("Finished application launch in "));
        qint64 process = mirvel.processId();
        if (!launcher.isEmpty()) {
            QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(process));
            ASSERT_TRUE(children.open(QIODevice::ReadOnly));
            process = children.readAll().trimmed().toLongLong();
            ASSERT_GT(process, 0) << "the launcher runs no child";
        }

        QFile block(QStringLiteral("/proc/%1/environ").arg(process));
        ASSERT_TRUE(block.open(QIODevice::ReadOnly));
        const QByteArray variables = block.readAll();
        EXPECT_TRUE(variables.contains("MIRVEL_LOG_TO_STDERR=1")) << "not the block Mirvel was started with";
        const bool keyReadable = variables.contains(key);
        EXPECT_FALSE(keyReadable) << "the key is still readable in Mirvel's environment block";

        ::kill(static_cast<pid_t>(process), SIGTERM);
        EXPECT_EQ(mirvel.waitForExit(), 0);
        bool seeded = false;
        desktop_->changeSettings([&](MirvelSettingsStore& settings) {
            settings.finishPendingWrites(std::chrono::seconds(10));
            seeded = settings.llm().openAI.apiKey == Text(key.toStdString());
            // The session's keyring serves the tests after this one.
            settings.updateLLM([](MirvelLLMSettings& llm) { llm.openAI.apiKey = Text(); });
        });
        EXPECT_TRUE(seeded) << "the key did not reach the settings";
    }

    // The lifecycle lines of the launch, from its first line to its last.
    static std::vector<std::string> launchLines(MirvelProcess& mirvel) {
        std::vector<std::string> launch;
        for (const auto& message : mirvel.messages("AppLifecycle")) {
            if (message.rfind("Shortcut handler invoked", 0) == 0) break;
            launch.push_back(message);
            if (message.rfind("Finished application launch in ", 0) == 0) break;
        }
        return launch;
    }
};

TEST_F(WholeRoad, ASecondStartLeavesOneCopyThatOwnsTheShortcutAndEndsCleanlyOnSigterm) {
    ScratchFolder scratch;
    const QString userText = scratch.write(QStringLiteral("user.txt"), "What the user had copied");
    HelperProcess manager(QStringLiteral(MIRVEL_CLIPBOARD_TOOL), {QStringLiteral("manager")});
    ASSERT_TRUE(manager.waitForLine("managing"));
    HelperProcess owner(QStringLiteral(MIRVEL_CLIPBOARD_TOOL), {QStringLiteral("own"), QStringLiteral("UTF8_STRING=") + userText});
    ASSERT_TRUE(owner.waitForLine("owned"));

    MirvelProcess& first = startMirvel();
    ASSERT_TRUE(first.waitForMessage("Finished application launch in ")) << "the first copy did not finish launching";
    const std::string firstPid = std::to_string(first.processId());
    const auto launch = launchLines(first);
    ASSERT_EQ(launch.size(), 5u);
    EXPECT_EQ(launch[0], "Application did finish launching.");
    EXPECT_EQ(launch[1], "Claiming shortcut ownership for process " + firstPid + ".");
    EXPECT_EQ(launch[2], "Claiming shortcut ownership for process " + firstPid + ".");
    EXPECT_EQ(launch[3], "Registering shortcut handler.");
    EXPECT_TRUE(launch[4].ends_with(" ms. Terminated duplicates: false.")) << launch[4];
    EXPECT_TRUE(runEventsUntil([&] { return visibleWindowsTitled(first.processId(), "Library") == 1; }))
        << "the Library did not open";

    MirvelProcess& second = startMirvel();
    ASSERT_TRUE(second.waitForMessage("Finished application launch in ")) << "the second copy did not finish launching";
    EXPECT_TRUE(launchLines(second).back().ends_with(" ms. Terminated duplicates: true.")) << launchLines(second).back();
    EXPECT_EQ(first.waitForExit(), 0) << "the first copy did not end through its termination path";
    EXPECT_EQ(first.count("Application will terminate."), 1u);
    ASSERT_TRUE(second.waitForMessage("No duplicate Mirvel instances remain after launch cleanup."));
    ASSERT_TRUE(second.waitForMessage("Registering shortcut handler."));
    EXPECT_TRUE(runEventsUntil([&] { return visibleWindowsTitled(second.processId(), "Library") == 1; }));
    runEventsFor(std::chrono::milliseconds(500));
    EXPECT_EQ(visibleWindowsTitled(second.processId(), "Library"), 1) << "the Library opens once";

    // An editor off the accessibility bus: Mirvel reads its selection through a copy, and puts
    // back what the user had, which it then holds on the clipboard itself.
    LiveEditor editor(desktop_->environment(), QStringLiteral("Please review the attached report."), false);
    ASSERT_TRUE(editor.isReady());
    pressShortcut();
    ASSERT_TRUE(second.waitForMessage("Shortcut handler invoked.")) << "the remaining copy does not own the shortcut";
    EXPECT_EQ(second.count("Shortcut handler invoked."), 1u);
    ASSERT_TRUE(second.waitForMessage("Selection capture finished in "));

    EXPECT_EQ(second.signalAndWait(SIGTERM), 0);
    EXPECT_EQ(second.count("Application will terminate."), 1u);
    const auto saved = testing::parseClipboardTargets(manager.waitForOutput());
    const auto text = saved.find("UTF8_STRING");
    ASSERT_NE(text, saved.end()) << "nothing was handed to the clipboard manager";
    EXPECT_EQ(text->second, "What the user had copied");
}

// A key handed over in the environment seeds the provider and is kept in the keyring, and nothing
// that the user's other programs read of Mirvel's environment (a crash reporter, a debugger reading
// /proc) holds it any more. The key is made up, and never printed.
TEST_F(WholeRoad, AKeyHandedOverInTheEnvironmentIsStoredAndLeftInNoEnvironmentBlock) {
    expectAKeyHandedOverStoredAndLeftInNoEnvironmentBlock({});
}

// The same in a PID namespace of Mirvel's own that shares the host's /proc, as `unshare --pid
// --fork` makes one without mounting /proc again: there /proc/<the id Mirvel knows itself by> is
// another process's, whose environment block lies at addresses that are not Mirvel's.
TEST_F(WholeRoad, InAPidNamespaceThatSharesProcTheKeyIsStillLeftInNoEnvironmentBlock) {
    const QStringList launcher{QStringLiteral("unshare"), QStringLiteral("--user"), QStringLiteral("--map-current-user"),
                               QStringLiteral("--pid"), QStringLiteral("--fork")};
    QProcess probe;
    probe.start(launcher.first(), launcher.mid(1) << QStringLiteral("true"));
    if (!probe.waitForFinished(10'000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        GTEST_SKIP() << "PID namespaces cannot be made here";
    }
    expectAKeyHandedOverStoredAndLeftInNoEnvironmentBlock(launcher);
}

TEST_F(WholeRoad, WithAKeyCombinationTheNewCopyTakesTheGrabOverFromTheOneItReplaces) {
    // Alt+Shift+K: a key grab, which only one client holds at a time.
    const ShortcutDescriptor altShiftK{.kind = ShortcutDescriptorKind::hotKey, .keyCode = 40, .modifierFlagsRawValue = 0xA0000};
    desktop_->changeSettings([&](MirvelSettingsStore& settings) { settings.setShortcut(altShiftK); });

    MirvelProcess& first = startMirvel();
    ASSERT_TRUE(first.waitForMessage("Registered shortcut Shift+Alt+K."));
    MirvelProcess& second = startMirvel();
    ASSERT_TRUE(second.waitForMessage("Registered shortcut Shift+Alt+K."))
        << "the new copy did not get the key while the copy it replaced let it go";
    EXPECT_EQ(first.waitForExit(), 0);

    LiveEditor editor(desktop_->environment(), QStringLiteral("Please review the attached report."), true);
    ASSERT_TRUE(editor.isReady());
    FakeInput().tap({"Alt_L", "Shift_L", "k"});
    EXPECT_TRUE(second.waitForMessage("Shortcut handler invoked.")) << "the remaining copy does not own the shortcut";
    EXPECT_EQ(second.signalAndWait(SIGTERM), 0);
}

TEST_F(WholeRoad, WithoutALiveEnvironmentTheUserIsToldOnceAndThePreviewRuns) {
    ScratchFolder scratch;
    QProcessEnvironment environment = desktop_->environment();
    // A data folder that cannot be made: the card store has no place.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), scratch.write(QStringLiteral("not-a-folder"), "") + "/data");

    MirvelProcess& mirvel = startMirvel(environment);
    ASSERT_TRUE(mirvel.waitForMessage("Finished application launch in "));
    const auto errors = mirvel.messages("AppLifecycle");
    const auto failure = std::find_if(errors.begin(), errors.end(), [](const std::string& message) {
        return message.rfind("Could not build the live environment: ", 0) == 0;
    });
    ASSERT_NE(failure, errors.end());
    EXPECT_TRUE(failure->ends_with(" Running the preview environment instead.")) << *failure;

    // No tray under this window manager: a message box says it, once.
    ASSERT_TRUE(waitForAccessibleText(mirvel.processId(), "Mirvel is running in preview mode"));
    runEventsFor(std::chrono::milliseconds(500));
    const auto texts = accessibleTexts(mirvel.processId());
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Mirvel is running in preview mode"), 1);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
        return text.find("settings and saved cards are not kept after Mirvel quits") != std::string::npos;
    }));
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

TEST_F(WholeRoad, WithThePreviewModelThePanelComesUpBesideTheEditorAndLeadsToTheSettings) {
    MirvelProcess& mirvel = startMirvelAndWaitForTheLibrary();
    LiveEditor editor(desktop_->environment(), QStringLiteral("pls help me fix this msg so it sound more natural"), true);
    ASSERT_TRUE(editor.isReady());
    ASSERT_TRUE(editorHoldsTheFocus(mirvel, editor));

    pressShortcut();
    ASSERT_TRUE(mirvel.waitForMessage("Shortcut flow completed in ")) << "the preview answer did not stream to its end";
    // The selection as captured, and the way to a real model.
    EXPECT_TRUE(waitForAccessibleText(mirvel.processId(), "pls help me fix this msg so it sound more natural", "Mirvel"));
    EXPECT_TRUE(waitForAccessibleText(mirvel.processId(), "Configure a model", "Mirvel"));
    EXPECT_EQ(activeWindowProcessId(), editor.processId()) << "the panel took the editor's focus";

    ASSERT_TRUE(clickAccessibleElement(mirvel.processId(), "Open Settings"));
    EXPECT_TRUE(runEventsUntil([&] { return visibleWindowsTitled(mirvel.processId(), "Settings") == 1; }))
        << "the settings window did not open";
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

TEST_F(WholeRoad, AConfiguredProviderAnswersARewriteGoesBackASavedCardComesBackInThePeekAndAFailureShows) {
    const std::string answer = json::dump({
        {"primarySuggestion", "Kindly review the attached loopback report."},
        {"alternatives", {"Please take a look at the loopback report."}},
        {"explanation", "A softer request reads as more polite."},
        {"learningInsight",
         {{"headlinePhrase", "kindly review"},
          {"explanation", "A polite request."},
          {"usageNote", "Emails."},
          {"toneRegisterNote", "Formal."},
          {"examples", {"Kindly review the draft."}}}},
    });
    auto server = std::make_unique<testing::ScriptedServer>();
    server->onPost("/v1/chat/completions", [answer](const httplib::Request&, httplib::Response& response) {
        testing::ScriptedServer::respondInPieces(response, chatCompletionEvents(PreviewLLMClient::chunks(answer, 40)));
    });
    desktop_->configureCompatibleProvider(server->url("/v1"), "loopback-model", "sk-loopback-3c1f");

    ScratchFolder scratch;
    HelperProcess owner(QStringLiteral(MIRVEL_CLIPBOARD_TOOL),
                        {QStringLiteral("own"), QStringLiteral("UTF8_STRING=") + scratch.write(QStringLiteral("user.txt"), "kept"),
                         QStringLiteral("text/html=") + scratch.write(QStringLiteral("user.html"), "<b>kept</b>")});
    ASSERT_TRUE(owner.waitForLine("owned"));
    const auto clipboardBefore = testing::clipboardTargets(QStringLiteral(MIRVEL_CLIPBOARD_TOOL));

    MirvelProcess& mirvel = startMirvelAndWaitForTheLibrary();
    LiveEditor editor(desktop_->environment(), QStringLiteral("Please review the attached report."), true);
    ASSERT_TRUE(editor.isReady());
    ASSERT_TRUE(editorHoldsTheFocus(mirvel, editor));

    pressShortcut();
    ASSERT_TRUE(waitForAccessibleText(mirvel.processId(), "Kindly review the attached loopback report.", "Mirvel"))
        << "the panel does not show the server's answer";
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-loopback-3c1f");
    EXPECT_EQ(activeWindowProcessId(), editor.processId()) << "the panel took the editor's focus";

    ASSERT_TRUE(mirvel.waitForMessage("Shortcut flow completed in "));
    // The suggested card, saved, is in the Library.
    ASSERT_TRUE(clickAccessibleElement(mirvel.processId(), "Save"));
    EXPECT_TRUE(waitForAccessibleText(mirvel.processId(), "kindly review", "Library")) << "the saved card is not in the Library";

    // The alternative goes in place of the selection; the clipboard is the user's again.
    const std::string alternative = "Please take a look at the loopback report.";
    ASSERT_TRUE(clickAccessibleElement(mirvel.processId(), alternative));
    EXPECT_TRUE(runEventsUntil([&] { return editor.text() == QString::fromStdString(alternative); }))
        << "the editor holds: " << editor.text().toStdString();
    ASSERT_TRUE(mirvel.waitForMessage("Replaced the selection in "));
    EXPECT_TRUE(runEventsUntil([&] {
        return testing::targetsNotKept(clipboardBefore, testing::clipboardTargets(QStringLiteral(MIRVEL_CLIPBOARD_TOOL))).empty();
    })) << "the user's clipboard did not come back";

    // Nothing selected: the learning peek brings the saved card back, which is no error.
    ASSERT_TRUE(editor.selectNothing());
    ASSERT_TRUE(editorHoldsTheFocus(mirvel, editor));
    const std::size_t linesBeforeThePeek = mirvel.lines().size();
    pressShortcut();
    ASSERT_TRUE(mirvel.waitForMessage("Shortcut flow presented the learning peek after "));
    const std::vector<LogLine> lines = mirvel.lines();
    for (auto line = lines.begin() + static_cast<std::ptrdiff_t>(linesBeforeThePeek); line != lines.end(); ++line)
        EXPECT_NE(line->level, "error") << line->category << ": " << line->message;
    EXPECT_TRUE(waitForAccessibleText(mirvel.processId(), "kindly review", "Learning Peek"))
        << "the learning peek does not show the saved card";
    EXPECT_EQ(activeWindowProcessId(), editor.processId()) << "the learning peek took the editor's focus";

    // With the server gone, the same road ends in curl's failure, and Mirvel goes on.
    ASSERT_TRUE(editor.selectAll());
    ASSERT_TRUE(editorHoldsTheFocus(mirvel, editor));

    server.reset();
    pressShortcut();
    EXPECT_TRUE(waitForAccessibleText(mirvel.processId(), "Couldn't connect to server", "Mirvel"))
        << "the panel does not show curl's failure";
    EXPECT_TRUE(mirvel.isRunning());
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

// The shortcut leaves the keyboard where the user works, from the state a user reaches: Mirvel's
// own windows shown, clicked and closed first, then the focus in the editor. Under each window
// manager that follows the freedesktop hints, as each has its own rules for where the keyboard
// goes when a window maps, rises or closes.
class ShortcutFocus : public WholeRoad, public ::testing::WithParamInterface<testing::WindowManagerKind> {
protected:
    void SetUp() override {
        desktop_->useWindowManager(GetParam());
        WholeRoad::SetUp();
    }

    // Mirvel started with fresh settings and onboarding's Start clicked, which opens the Library,
    // or with onboarding done before; the Library clicked into and closed.
    MirvelProcess& startMirvelAndUseTheLibrary(bool throughOnboarding) {
        QProcessEnvironment environment = desktop_->environment();
        if (throughOnboarding) environment.remove(QStringLiteral("XCTestConfigurationFilePath"));
        MirvelProcess& mirvel = startMirvel(environment);
        EXPECT_TRUE(mirvel.waitForMessage("Finished application launch in "));
        const qint64 process = mirvel.processId();
        if (throughOnboarding) {
            EXPECT_TRUE(clickAccessibleElement(process, "Start")) << "onboarding did not show";
            EXPECT_TRUE(runEventsUntil([&] { return visibleWindowsTitled(process, "Welcome to Mirvel") == 0; }));
        }
        EXPECT_TRUE(runEventsUntil([&] { return visibleWindowsTitled(process, "Library") == 1; }));
        EXPECT_TRUE(clickAccessibleElement(process, "No saved cards yet"));
        EXPECT_TRUE(runEventsUntil([&] { return activeWindowProcessId() == process; })) << "the Library took no click";
        // Closed as users close a window: the window manager's key for it.
        FakeInput().tap({"Alt_L", "F4"});
        EXPECT_TRUE(runEventsUntil([&] { return visibleWindowsTitled(process, "Library") == 0; }));
        return mirvel;
    }

    // The window manager's active window and the input focus are the editor's, and a key typed
    // next reaches the editor, which writes it down.
    void expectTheEditorKeepsTheKeyboard(const LiveEditor& editor) {
        const auto editorWindow = probe_.clientWindowOf(static_cast<pid_t>(editor.processId()));
        ASSERT_TRUE(editorWindow);
        EXPECT_EQ(probe_.activeWindow(), editorWindow) << "the window manager's active window left the editor";
        EXPECT_EQ(probe_.inputFocus(), *editorWindow) << "the input focus left the editor";
        FakeInput().tap({"z"});
        EXPECT_TRUE(runEventsUntil([&] { return editor.text().contains(QLatin1Char('z')); }))
            << "a key typed after Mirvel's window came up did not reach the editor";
    }

    // The editor's window as the window manager lists it.
    std::uintptr_t windowOf(const LiveEditor& editor) {
        std::optional<std::uintptr_t> window;
        runEventsUntil([&] { return (window = probe_.clientWindowOf(static_cast<pid_t>(editor.processId()))).has_value(); });
        return window.value_or(0);
    }

    // The panel up beside the editor, which holds the focus, after a press on its selection.
    void bringThePanelUpBeside(MirvelProcess& mirvel, const LiveEditor& editor) {
        ASSERT_TRUE(editor.isReady());
        ASSERT_TRUE(editorHoldsTheFocus(mirvel, editor)) << "Mirvel did not hear that it was left";
        const std::size_t completed = mirvel.count("Shortcut flow completed in ");
        pressShortcut();
        ASSERT_TRUE(runEventsUntil([&] { return mirvel.count("Shortcut flow completed in ") > completed; }));
        ASSERT_TRUE(runEventsUntil([&] { return visibleWindowsTitled(mirvel.processId(), "Mirvel") == 1; }));
    }

    // The editor activated as a task bar or Alt+Tab activates it, with the panel still up, and
    // the last line of its text selected instead of all of it.
    void activateTheEditorAndSelectOtherText(MirvelProcess& mirvel, const LiveEditor& editor) {
        testing::activateAsAPagerDoes(windowOf(editor));
        ASSERT_TRUE(editorHoldsTheFocus(mirvel, editor));
        FakeInput input;
        input.tap({"Control_L", "End"});
        input.tap({"Shift_L", "Home"});
    }

    // The names of the applications the presses took as their sources.
    static std::vector<std::string> pressSources(MirvelProcess& mirvel) {
        std::vector<std::string> sources;
        const std::string prefix = "Shortcut handler invoked. Source application: ";
        for (const auto& message : mirvel.messages("AppLifecycle")) {
            if (message.rfind(prefix, 0) == 0) sources.push_back(message.substr(prefix.size()));
        }
        return sources;
    }

    // The presses whose flows have ended, each in one of its ways.
    static std::size_t endedFlows(MirvelProcess& mirvel) {
        std::size_t ended = 0;
        for (const char* end : {"Shortcut flow completed in ", "Ignoring stale shortcut flow ",
                                "Shortcut flow presented the learning peek after ", "Shortcut flow failed to capture "})
            ended += mirvel.count(end);
        return ended;
    }

    static inline const QString twoLines = QStringLiteral("Please review the attached report.\nThanks for the quick reply.");

    testing::WindowStateProbe probe_;
};

std::string managerTestName(const ::testing::TestParamInfo<testing::WindowManagerKind>& info) {
    return testing::windowManagerName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Managers, ShortcutFocus,
                         ::testing::Values(testing::WindowManagerKind::openbox, testing::WindowManagerKind::xfwm4),
                         managerTestName);

TEST_P(ShortcutFocus, AfterOnboardingAndTheLibraryWereUsedAndClosedThePanelLeavesTheKeyboardInTheEditor) {
    MirvelProcess& mirvel = startMirvelAndUseTheLibrary(true);
    // Ready with the keyboard and its whole text selected.
    LiveEditor editor(desktop_->environment(), QStringLiteral("Please review the attached report."), true);
    ASSERT_TRUE(editor.isReady());
    ASSERT_TRUE(editorHoldsTheFocus(mirvel, editor)) << "Mirvel did not hear that it was left";

    pressShortcut();
    ASSERT_TRUE(mirvel.waitForMessage("Shortcut flow completed in "));
    ASSERT_TRUE(runEventsUntil([&] { return visibleWindowsTitled(mirvel.processId(), "Mirvel") == 1; }));
    expectTheEditorKeepsTheKeyboard(editor);

    // A click into the panel is the user's own choice: Mirvel becomes active.
    ASSERT_TRUE(clickAccessibleElement(mirvel.processId(), "Configure a model"));
    EXPECT_TRUE(runEventsUntil([&] { return lastActivationChange(mirvel) == "Application became active."; }));
    EXPECT_EQ(activeWindowProcessId(), mirvel.processId());
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

TEST_P(ShortcutFocus, AfterTheLibraryWasUsedAndClosedThePeekLeavesTheKeyboardInTheEditor) {
    MirvelProcess& mirvel = startMirvelAndUseTheLibrary(false);
    LiveEditor editor(desktop_->environment(), QStringLiteral("Please review the attached report."), true);
    ASSERT_TRUE(editor.isReady());
    FakeInput().tap({"End"});
    ASSERT_TRUE(editorHoldsTheFocus(mirvel, editor)) << "Mirvel did not hear that it was left";

    pressShortcut();
    ASSERT_TRUE(mirvel.waitForMessage("Shortcut flow presented the learning peek after "));
    ASSERT_TRUE(runEventsUntil([&] { return visibleWindowsTitled(mirvel.processId(), "Learning Peek") == 1; }));
    expectTheEditorKeepsTheKeyboard(editor);
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

// Asked for from Mirvel's own window, the panel comes with the keyboard: Escape, typed next,
// reaches it and hides it.
TEST_P(ShortcutFocus, TheLibrarysQuickAssistBringsThePanelWithTheKeyboard) {
    MirvelProcess& mirvel = startMirvelAndWaitForTheLibrary();
    LiveEditor editor(desktop_->environment(), QStringLiteral("Please review the attached report."), true);
    ASSERT_TRUE(editor.isReady());
    ASSERT_TRUE(editorHoldsTheFocus(mirvel, editor));

    const qint64 process = mirvel.processId();
    ASSERT_TRUE(clickAccessibleElement(process, "Quick Assist"));
    ASSERT_TRUE(runEventsUntil([&] { return visibleWindowsTitled(process, "Mirvel") == 1; }));
    EXPECT_TRUE(runEventsUntil([&] { return activeWindowProcessId() == process; }));
    FakeInput().tap({"Escape"});
    EXPECT_TRUE(runEventsUntil([&] { return visibleWindowsTitled(process, "Mirvel") == 0; }))
        << "the panel did not get the keyboard";
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

// The editor brought back as a task bar does it, while the panel is still up: the panel that comes
// again for other text leaves the keyboard in the editor.
TEST_P(ShortcutFocus, ThePanelComingAgainLeavesTheKeyboardInTheEditorActivatedFromATaskBar) {
    MirvelProcess& mirvel = startMirvelAndUseTheLibrary(false);
    LiveEditor editor(desktop_->environment(), twoLines, true);
    bringThePanelUpBeside(mirvel, editor);
    activateTheEditorAndSelectOtherText(mirvel, editor);

    pressShortcut();
    ASSERT_TRUE(runEventsUntil([&] { return mirvel.count("Shortcut flow completed in ") == 2; }));
    expectTheEditorKeepsTheKeyboard(editor);
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

// The window the panel's selection came from closed under the panel: the manager hands the
// keyboard on, never to the panel, and a press in the next editor leaves the keyboard there.
TEST_P(ShortcutFocus, AfterTheSourceWindowClosedUnderThePanelTheNextEditorKeepsTheKeyboard) {
    MirvelProcess& mirvel = startMirvelAndUseTheLibrary(false);
    std::size_t activations = 0;
    {
        LiveEditor source(desktop_->environment(), twoLines, true);
        bringThePanelUpBeside(mirvel, source);
        activations = mirvel.count("Application became active.");
        FakeInput().tap({"Alt_L", "F4"});
        ASSERT_TRUE(runEventsUntil([&] { return !probe_.clientWindowOf(static_cast<pid_t>(source.processId())); }));
    }

    LiveEditor next(desktop_->environment(), QStringLiteral("See you at the meeting tomorrow."), true);
    ASSERT_TRUE(next.isReady());
    ASSERT_TRUE(editorHoldsTheFocus(mirvel, next));
    EXPECT_EQ(mirvel.count("Application became active."), activations) << "the keyboard went to Mirvel's panel";
    pressShortcut();
    ASSERT_TRUE(runEventsUntil([&] { return mirvel.count("Shortcut flow completed in ") == 2; }));
    expectTheEditorKeepsTheKeyboard(next);
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

// A press 0.15 s after another, as a user who presses again at once: both take the editor as
// their source, so nothing is copied from Mirvel's own panel and no learning peek comes of it.
TEST_P(ShortcutFocus, APressRightAfterAnotherTakesTheEditorAsItsSourceNeverMirvel) {
    MirvelProcess& mirvel = startMirvelAndUseTheLibrary(false);
    LiveEditor editor(desktop_->environment(), twoLines, true);
    bringThePanelUpBeside(mirvel, editor);
    activateTheEditorAndSelectOtherText(mirvel, editor);

    pressShortcut();
    runEventsFor(std::chrono::milliseconds(150));
    pressShortcut();
    ASSERT_TRUE(runEventsUntil([&] { return endedFlows(mirvel) == 3; }));
    const auto sources = pressSources(mirvel);
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[1], sources[0]) << "a press took Mirvel as its source";
    EXPECT_EQ(sources[2], sources[0]) << "a press took Mirvel as its source";
    EXPECT_EQ(mirvel.count("Shortcut flow presented the learning peek after "), 0u);
    EXPECT_EQ(mirvel.count("Accessibility capture was unavailable for "), 0u) << "a copy was synthesized";
    EXPECT_EQ(visibleWindowsTitled(mirvel.processId(), "Learning Peek"), 0);
    expectTheEditorKeepsTheKeyboard(editor);
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

// Ended by the system (a logout, a newer copy) while a note is being written in the Library:
// nobody is there to answer a question, so the note is stored as typed and Mirvel ends at once.
TEST_F(WholeRoad, ASigtermWhileANoteIsBeingWrittenStoresTheNoteAndEnds) {
    const std::filesystem::path storeFile =
        desktop_->environment().value(QStringLiteral("XDG_DATA_HOME")).toStdString() + "/mirvel/MirvelAlphaV3.sqlite";
    std::filesystem::create_directories(storeFile.parent_path());
    ScenarioCard card;
    card.id = Uuid::random();
    card.headlinePhrase = "circle back";
    card.sourceType = SourceType::reading;
    PersistentScenarioCardRepository(ModelContext(MirvelPersistenceStack::makeContainer(storeFile))).save(card);

    MirvelProcess& mirvel = startMirvelAndWaitForTheLibrary();
    ASSERT_TRUE(clickAccessibleElement(mirvel.processId(), "Add notes"));
    FakeInput input;
    for (const char* key : {"n", "o", "t", "e"}) input.tap({key});
    ASSERT_TRUE(runEventsUntil([&] {
        const auto texts = accessibleTexts(mirvel.processId(), "Library");
        return std::find(texts.begin(), texts.end(), "note") != texts.end();
    }));

    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0) << "Mirvel waited for an answer nobody gives";
    const auto stored =
        PersistentScenarioCardRepository(ModelContext(MirvelPersistenceStack::makeContainer(storeFile))).card(card.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userNote, Text("note"));
}

// Three presses in a row, each overtaking the one before while its keys are still being let go:
// only the newest copies from the editor, and only it answers.
TEST_F(WholeRoad, OfRapidPressesOnlyTheNewestCopiesTheSelection) {
    MirvelProcess& mirvel = startMirvelAndWaitForTheLibrary();
    // Off the accessibility bus: each press would read the selection through a copy.
    LiveEditor editor(desktop_->environment(), QStringLiteral("Please review the attached report."), false);
    ASSERT_TRUE(editor.isReady());
    ASSERT_TRUE(editorHoldsTheFocus(mirvel, editor));

    for (int press = 0; press < 3; ++press) pressShortcut();
    ASSERT_TRUE(runEventsUntil([&] { return mirvel.count("Shortcut handler invoked.") == 3; }));
    ASSERT_TRUE(mirvel.waitForMessage("Shortcut flow completed in "));
    runEventsFor(std::chrono::milliseconds(500));
    EXPECT_EQ(editor.keyPresses(), QStringList{QStringLiteral("Ctrl+C")});
    EXPECT_EQ(mirvel.count("Shortcut flow completed in "), 1u);
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

// A long answer in tiny pieces: Mirvel shows it as it comes while it keeps answering, and its
// finished rewrite goes back into the editor.
TEST_F(WholeRoad, ALongAnswerInTinyPiecesIsShownAsItComesAndItsRewriteGoesBack) {
    std::string prose;
    while (prose.size() < 30 * 1024) prose += "We would like to follow up on the proposal we discussed \u2014 and share a few thoughts. ";
    const std::string rewrite = "Kindly review the long report.";
    const std::string answer = json::dump({
        {"primarySuggestion", rewrite},
        {"alternatives", {"Please look at the long report. " + prose.substr(0, 10 * 1024), prose.substr(0, 10 * 1024)}},
        {"explanation", "A long rationale. " + prose},
        {"learningInsight",
         {{"headlinePhrase", "follow up"},
          {"explanation", "Returning to a topic."},
          {"usageNote", "Emails."},
          {"toneRegisterNote", "Neutral."},
          {"examples", {"I'll follow up tomorrow."}}}},
    });
    const auto events = chatCompletionEvents(PreviewLLMClient::chunks(answer, 16));
    // The server holds back the second half, which ends in the rewrite (the keys come in
    // alphabetical order), until the test has seen the alternatives of the first.
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    const auto gate = std::make_shared<Gate>();
    const auto releaseSecondHalf = [gate] {
        {
            const std::lock_guard lock(gate->mutex);
            gate->open = true;
        }
        gate->opened.notify_all();
    };
    testing::ScriptedServer server;
    server.onPost("/v1/chat/completions", [events, gate](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/event-stream", [events, gate](size_t, httplib::DataSink& sink) {
            for (std::size_t index = 0; index < events.size(); ++index) {
                if (index == events.size() / 2) {
                    std::unique_lock lock(gate->mutex);
                    if (!gate->opened.wait_for(lock, std::chrono::seconds(30), [&] { return gate->open; })) return false;
                }
                if (!sink.write(events[index].data(), events[index].size())) return false;
            }
            sink.done();
            return true;
        });
    });
    desktop_->configureCompatibleProvider(server.url("/v1"), "loopback-model", "sk-loopback-3c1f");

    MirvelProcess& mirvel = startMirvelAndWaitForTheLibrary();
    LiveEditor editor(desktop_->environment(), QStringLiteral("Please review the long report."), true);
    ASSERT_TRUE(editor.isReady());
    ASSERT_TRUE(editorHoldsTheFocus(mirvel, editor));

    pressShortcut();
    const bool firstHalfShown = waitForAccessibleText(mirvel.processId(), "Please look at the long report.", "Mirvel");
    releaseSecondHalf();
    ASSERT_TRUE(firstHalfShown) << "the panel does not show the alternatives of the first half";
    ASSERT_TRUE(mirvel.waitForMessage("Shortcut flow completed in ", std::chrono::seconds(30)));
    EXPECT_TRUE(waitForAccessibleText(mirvel.processId(), "A long rationale.", "Mirvel"));
    EXPECT_EQ(activeWindowProcessId(), editor.processId()) << "the panel took the editor's focus";

    ASSERT_TRUE(clickAccessibleElement(mirvel.processId(), rewrite));
    EXPECT_TRUE(runEventsUntil([&] { return editor.text() == QString::fromStdString(rewrite); }))
        << "the editor holds: " << editor.text().toStdString();
    EXPECT_TRUE(mirvel.waitForMessage("Replaced the selection in "));
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

// The user selected words with a space or a line break at an end, as a double click, Shift with
// the arrow keys or a triple click gives: the rewrite takes the words' place, and the space or
// the line break stays in the document.
TEST_F(WholeRoad, ARewriteKeepsTheSpacesAndLineBreaksAtTheEdgesOfTheSelection) {
    testing::ScriptedServer server;
    answerEveryPressWithARewrite(server);
    MirvelProcess& mirvel = startMirvelAndWaitForTheLibrary();

    struct Case {
        const char* name;
        QString text;
        int start;
        int length;
        QString expected;
    };
    const Case cases[] = {
        {"a trailing space", "Alpha bravo charlie delta", 6, 14, "Alpha REWRITE delta"},
        {"a leading space", "Alpha bravo charlie delta", 5, 14, "Alpha REWRITE delta"},
        {"a whole line with its break", "WHOLE line.\nGolf hotel.", 0, 12, "REWRITE\nGolf hotel."},
        {"two paragraphs ending in a break", "One para.\n\nTwo para.\nThree.", 0, 21, "REWRITE\nThree."},
    };
    std::size_t flows = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        LiveEditor editor(desktop_->environment(), each.text, true);
        ASSERT_TRUE(editor.isReady());
        ASSERT_TRUE(editor.select(each.start, each.length));
        ASSERT_TRUE(editorHoldsTheFocus(mirvel, editor));

        pressShortcut();
        ASSERT_TRUE(runEventsUntil([&] { return mirvel.count("Shortcut flow completed in ") == flows + 1; }));
        ++flows;
        ASSERT_TRUE(clickAccessibleElement(mirvel.processId(), "REWRITE"));
        EXPECT_TRUE(runEventsUntil([&] { return editor.text() == each.expected; }))
            << "the editor holds: " << editor.text().toStdString();
    }
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

// A word processor shows the accessibility interface only the paragraphs on screen of a
// selection across many. The model gets all of it, from the word processor's own copy, and the
// rewrite replaces all of it. With the word processor busy when the copy is asked for, the answer
// comes from what it shows, and a click on the rewrite pastes nothing over a selection that
// holds more than the model got: the panel says why.
TEST_F(WholeRoad, AWordProcessorsSelectionPastTheScreenIsSentAndReplacedWholeOrNotAtAll) {
    testing::ScriptedServer server;
    answerEveryPressWithARewrite(server);
    MirvelProcess& mirvel = startMirvelAndWaitForTheLibrary();
    // Published once Mirvel runs, so that it hears the paragraph with the caret take the focus.
    const AccessibleHelperProcess document(PublishedTree{R"({"name": "Word Processor", "focus": "caret",
      "windows": [{"role": "frame", "states": ["showing"], "children": [
        {"role": "document text", "states": ["showing", "editable", "focusable"], "children": [
          {"role": "paragraph", "states": ["showing", "editable"], "text": "Paragraph 1.", "selections": [[0, 12]], "caret": -1},
          {"role": "paragraph", "states": ["showing", "editable"], "text": "Paragraph 2.", "selections": [[0, 12]], "caret": -1},
          {"id": "caret", "role": "paragraph", "states": ["showing", "editable"], "text": "Paragraph 3.",
           "selections": [[0, 12]], "caret": 12}]}]}]})"});
    ASSERT_TRUE(document.isReady());
    QString paragraphs;
    // A few more than the three on screen: the panel shows the whole selection above the rewrite.
    for (int index = 1; index <= 6; ++index) paragraphs += QStringLiteral("Paragraph %1.\n").arg(index);
    const QString copied = paragraphs.trimmed();

    struct Case {
        const char* name;
        bool busy;
        // The last paragraph the model gets, and the first it does not.
        const char* lastSent;
        const char* firstNotSent;
    };
    const Case cases[] = {
        {"its copy comes", false, "Paragraph 6.", "Paragraph 7."},
        {"it is busy when the copy is asked for", true, "Paragraph 3.", "Paragraph 4."},
    };
    std::size_t flows = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Its whole text selected, as the word processor's copy gives the selection.
        LiveEditor editor(desktop_->environment(), copied, false);
        ASSERT_TRUE(editor.isReady());
        ASSERT_TRUE(editorHoldsTheFocus(mirvel, editor));
        const auto pid = static_cast<pid_t>(editor.processId());
        if (each.busy) ::kill(pid, SIGSTOP);
        auto resume = qScopeGuard([pid] { ::kill(pid, SIGCONT); });

        pressShortcut();
        ASSERT_TRUE(runEventsUntil([&] { return mirvel.count("Shortcut flow completed in ") == flows + 1; },
                                   std::chrono::seconds(15)));
        ++flows;
        resume.dismiss();
        ::kill(pid, SIGCONT);
        const auto requests = server.requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_NE(requests.back().body.find(each.lastSent), std::string::npos) << "the model got part of it";
        EXPECT_EQ(requests.back().body.find(each.firstNotSent), std::string::npos);

        ASSERT_TRUE(clickAccessibleElement(mirvel.processId(), "REWRITE"));
        if (!each.busy) {
            EXPECT_TRUE(runEventsUntil([&] { return editor.text() == "REWRITE"; }))
                << "the editor holds: " << editor.text().left(80).toStdString();
            continue;
        }
        EXPECT_TRUE(mirvel.waitForMessage("Skipping selection replacement because the selection was never confirmed whole."));
        EXPECT_TRUE(waitForAccessibleText(mirvel.processId(), "The rewrite was not pasted", "Mirvel"));
        // The editor writes its text down whenever it changes: it never did, after its late copy
        // and the click alike.
        runEventsFor(std::chrono::milliseconds(1500));
        EXPECT_EQ(editor.text(), QString());
    }
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

// A press with nothing selected gives up its copy, and watches for a moment whether the busy
// source copies after all, to undo that. The user then selects a word and copies it: that copy
// is the user's own, and stays.
TEST_F(WholeRoad, ACopyTheUserMakesAfterAPressWithNothingSelectedStays) {
    ScratchFolder scratch;
    HelperProcess owner(QStringLiteral(MIRVEL_CLIPBOARD_TOOL),
                        {QStringLiteral("own"), QStringLiteral("UTF8_STRING=") + scratch.write(QStringLiteral("user.txt"), "kept")});
    ASSERT_TRUE(owner.waitForLine("owned"));
    MirvelProcess& mirvel = startMirvelAndWaitForTheLibrary();

    for (const auto copiedAfter : {std::chrono::milliseconds(1200), std::chrono::milliseconds(2000)}) {
        SCOPED_TRACE(copiedAfter.count());
        LiveEditor editor(desktop_->environment(), QStringLiteral("Alpha bravo charlie"), true);
        ASSERT_TRUE(editor.isReady());
        ASSERT_TRUE(editor.select(0, 0));
        ASSERT_TRUE(editorHoldsTheFocus(mirvel, editor));
        const std::size_t timedOut = mirvel.count("Clipboard fallback timed out after ");

        QElapsedTimer sincePress;
        pressShortcut();
        sincePress.start();
        ASSERT_TRUE(runEventsUntil([&] { return mirvel.count("Clipboard fallback timed out after ") == timedOut + 1; }));
        ASSERT_LT(sincePress.elapsed(), copiedAfter.count()) << "the copy was given up too late for the case";
        runEventsFor(std::chrono::milliseconds(copiedAfter.count() - sincePress.elapsed()));
        ASSERT_TRUE(editor.select(6, 5));
        FakeInput().tap({"Control_L", "c"});

        // Past the end of the watch, the word is still what the clipboard holds.
        runEventsFor(std::chrono::milliseconds(std::max<qint64>(0, 4000 - sincePress.elapsed())));
        const auto clipboard = testing::clipboardTargets(QStringLiteral(MIRVEL_CLIPBOARD_TOOL));
        EXPECT_EQ(clipboard.count("UTF8_STRING") ? clipboard.at("UTF8_STRING") : "", "bravo");
    }
    EXPECT_EQ(mirvel.count("Put the user's pasteboard contents back after a late copy"), 0u);
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

// The editor is busy as the press asks it for a copy (stopped, off the accessibility bus), and
// copies a second later. What the user did meanwhile decides whether that copy is undone: a
// Control+C in the editor before the copy was even given up makes it the user's own, and it
// stays; a click in Mirvel's learning peek copies nothing in the editor, and the late copy is
// undone, the user's clipboard back.
TEST_F(WholeRoad, ALateCopyStaysAfterTheUsersControlCAndIsUndoneAfterAClickInThePeek) {
    MirvelProcess& mirvel = startMirvelAndWaitForTheLibrary();
    struct Case {
        const char* name;
        std::function<void()> userAction;
        bool undone;
    };
    const Case cases[] = {
        {"Control+C in the editor while the copy is awaited",
         [&] {
             runEventsFor(std::chrono::milliseconds(200));
             ASSERT_EQ(mirvel.count("Clipboard fallback timed out after "), 0u) << "the copy was given up too soon for the case";
             FakeInput().tap({"Control_L", "c"});
         },
         false},
        {"a click in the learning peek",
         [&] {
             ASSERT_TRUE(mirvel.waitForMessage("Shortcut flow presented the learning peek after "));
             ASSERT_TRUE(clickAccessibleElement(mirvel.processId(), "No learning cards yet", std::chrono::milliseconds(1500)));
         },
         true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ScratchFolder scratch;
        HelperProcess owner(QStringLiteral(MIRVEL_CLIPBOARD_TOOL),
                            {QStringLiteral("own"), QStringLiteral("UTF8_STRING=") + scratch.write(QStringLiteral("user.txt"), "kept")});
        ASSERT_TRUE(owner.waitForLine("owned"));
        LiveEditor editor(desktop_->environment(), QStringLiteral("Alpha bravo charlie"), false);
        ASSERT_TRUE(editor.isReady());
        ASSERT_TRUE(editorHoldsTheFocus(mirvel, editor));
        const std::size_t timedOut = mirvel.count("Clipboard fallback timed out after ");
        const std::size_t undone = mirvel.count("Put the user's pasteboard contents back after a late copy");

        const auto pid = static_cast<pid_t>(editor.processId());
        ::kill(pid, SIGSTOP);
        const auto resume = qScopeGuard([pid] { ::kill(pid, SIGCONT); });
        const std::size_t fallbacks = mirvel.count("Accessibility capture was unavailable for ");
        QElapsedTimer sincePress;
        pressShortcut();
        sincePress.start();
        ASSERT_TRUE(runEventsUntil([&] { return mirvel.count("Accessibility capture was unavailable for ") > fallbacks; }));
        each.userAction();
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(runEventsUntil([&] { return mirvel.count("Clipboard fallback timed out after ") == timedOut + 1; }));
        ASSERT_LT(sincePress.elapsed(), 2500) << "the editor would copy after the watch";
        ::kill(pid, SIGCONT);

        // Past the end of the watch.
        runEventsFor(std::chrono::milliseconds(std::max<qint64>(0, 4500 - sincePress.elapsed())));
        const auto clipboard = testing::clipboardTargets(QStringLiteral(MIRVEL_CLIPBOARD_TOOL));
        EXPECT_EQ(clipboard.count("UTF8_STRING") ? clipboard.at("UTF8_STRING") : "", each.undone ? "kept" : "Alpha bravo charlie");
        EXPECT_EQ(mirvel.count("Put the user's pasteboard contents back after a late copy"), undone + (each.undone ? 1 : 0));
    }
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

}  // namespace
}  // namespace mirvel::live
