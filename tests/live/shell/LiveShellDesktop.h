#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirvel {
class MirvelSettingsStore;
}

namespace mirvel::testing {
class WindowManager;
enum class WindowManagerKind;
}

namespace mirvel::live {

// A desktop session for the real `mirvel` program, on the private display and session bus of
// the live run: a window manager, the accessibility bus switched on and an unlocked keyring of
// its own, made once for a test program (a client of the accessibility bus keeps the bus it met
// first), with fresh configuration, data and cache folders whenever a test asks for them.
class LiveShellDesktop {
public:
    LiveShellDesktop();
    ~LiveShellDesktop();
    LiveShellDesktop(const LiveShellDesktop&) = delete;
    LiveShellDesktop& operator=(const LiveShellDesktop&) = delete;

    // Why the session could not be made; nothing when it is ready.
    const std::optional<std::string>& unavailableReason() const { return unavailableReason_; }

    // Starts over with empty folders, as for a user who never ran Mirvel.
    void useFreshFolders();
    // Runs the session under that window manager from here on: it takes over from the one that
    // runs, unless that is the one already.
    void useWindowManager(testing::WindowManagerKind kind);
    // The variables every process of the session runs with: its own HOME and XDG folders, the
    // log on standard error, and no onboarding.
    QProcessEnvironment environment() const;
    QString configHome() const;
    // Changes the settings as the settings window does before Mirvel starts: the preferences
    // file of the current folders, keys in the session's keyring.
    void changeSettings(const std::function<void(MirvelSettingsStore&)>& change) const;
    // The OpenAI-compatible provider chosen, with its endpoint, model and key.
    void configureCompatibleProvider(const std::string& endpoint, const std::string& model,
                                     const std::string& apiKey) const;

private:
    void startAccessibilityBus();
    void startKeyring();

    std::optional<std::string> unavailableReason_;
    // The keyring's own folders, for the whole session.
    QTemporaryDir keyringHome_;
    std::unique_ptr<QTemporaryDir> folders_;
    std::unique_ptr<testing::WindowManager> windowManager_;
    std::unique_ptr<QProcess> accessibilityBus_;
    std::unique_ptr<QProcess> keyring_;
};

// One log line of Mirvel's: "[com.orvath.Mirvel] <level> <category>: <message>".
struct LogLine {
    std::string level;
    std::string category;
    std::string message;
};

// A running `mirvel`, its log read from standard error. Killed when the handle goes, unless it
// ended before.
class MirvelProcess {
public:
    // Started through the launcher (a program and its arguments, to which the path of `mirvel`
    // is added) when one is given; the process is then the launcher's.
    explicit MirvelProcess(const QProcessEnvironment& environment, const QStringList& launcher = {});
    ~MirvelProcess();
    MirvelProcess(const MirvelProcess&) = delete;
    MirvelProcess& operator=(const MirvelProcess&) = delete;

    // The process's id, kept after it ended.
    qint64 processId() const { return processId_; }
    bool isRunning() const { return process_.state() != QProcess::NotRunning; }

    // Waits, with the test's event loop running, for a line whose message starts with the text.
    bool waitForMessage(const std::string& prefix, std::chrono::milliseconds limit = std::chrono::seconds(15));
    std::vector<LogLine> lines();
    std::vector<std::string> messages(const std::string& category);
    // How many messages start with the text.
    std::size_t count(const std::string& prefix);

    // Sends the signal and waits for the end: the exit status, or nothing after a crash or
    // when it did not end in time.
    std::optional<int> signalAndWait(int signalNumber, std::chrono::milliseconds limit = std::chrono::seconds(10));
    std::optional<int> waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    void readOutput();

    QProcess process_;
    qint64 processId_ = 0;
    QByteArray pending_;
    std::vector<LogLine> lines_;
};

// A streamed chat completion: one event for each piece of the answer, then the end mark.
std::vector<std::string> chatCompletionEvents(const std::vector<std::string>& pieces);

// What the application of the process shows, as assistive technologies read it: the name and
// the text of every element of its windows (of the window with that title only, when one is
// given), read fresh at each call.
std::vector<std::string> accessibleTexts(qint64 processId, const std::string& windowTitle = {});
// Waits until one of those texts holds the needle.
bool waitForAccessibleText(qint64 processId, const std::string& needle, const std::string& windowTitle = {},
                           std::chrono::milliseconds limit = std::chrono::seconds(15));
// Clicks through XTest in the middle of the first element whose name or text is the text, as a
// user who sees it would, once it is on screen; false when it does not come within the limit.
bool clickAccessibleElement(qint64 processId, const std::string& text,
                            std::chrono::milliseconds limit = std::chrono::seconds(10));

// The process of the window that has the keyboard focus, as the window manager tells it.
std::optional<qint64> activeWindowProcessId();
// Mirvel's visible top-level windows with the title.
int visibleWindowsTitled(qint64 processId, const QString& title);

// The helper editor of the live tests: a window holding a text, all of it selected, with the
// keyboard focus. `accessible` false keeps it off the accessibility bus, so that Mirvel reads
// its selection through a copy on the clipboard.
class LiveEditor {
public:
    LiveEditor(const QProcessEnvironment& environment, const QString& text, bool accessible);
    ~LiveEditor();
    LiveEditor(const LiveEditor&) = delete;
    LiveEditor& operator=(const LiveEditor&) = delete;

    bool isReady() const { return ready_; }
    qint64 processId() const { return process_.processId(); }
    // Brings the editor to the front with a click into its text, which leaves nothing selected.
    bool selectNothing();
    // Brings the editor to the front with all its text selected again.
    bool selectAll();
    // Selects that many characters from the start, as the user would, leaving the focus where it is.
    bool select(int start, int length);
    // The text as the editor last wrote it.
    QString text() const;
    // The keys it received, one a line with their modifiers ("Ctrl+C").
    QStringList keyPresses() const;

private:
    QTemporaryDir folder_;
    QProcess process_;
    bool ready_ = false;
};

}  // namespace mirvel::live
