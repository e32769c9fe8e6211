#pragma once

#include "WindowStateProbe.h"

#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mirvel::testing {

// The Qt application of a live test process, made on first use on the test display.
void ensureApplication();

// Runs the event loop until the condition holds or the limit passes; the condition's last
// value. Mirvel's X11 forms serve their connections from this loop.
bool runEventsUntil(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::seconds(5));
void runEventsFor(std::chrono::milliseconds duration);
// Waits for the condition with the event loop standing still, so that the toolkit handles none
// of the events that arrive meanwhile; the condition's last value.
bool waitWithoutEvents(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(5));

// A helper program that the test starts and stops itself.
class HelperProcess {
public:
    HelperProcess(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Waits, with the event loop running, for the helper to have printed the line so many times.
    bool waitForLine(const QByteArray& line, qsizetype times = 1);
    // Waits for the helper to end by itself; its standard output.
    QByteArray waitForOutput();
    // Writes the line, with its end, to the helper's standard input.
    void send(const QByteArray& line);
    qint64 processId() const { return process_->processId(); }
    void stop();

private:
    std::unique_ptr<QProcess> process_;
    QByteArray output_;
};

// The window managers the live tests run under, both following the freedesktop hints, each with
// its own focus rules: Openbox, and Xfce's xfwm4.
enum class WindowManagerKind { openbox, xfwm4 };

// The printable name, for the names of parameterised tests and their parameters.
std::string windowManagerName(WindowManagerKind kind);
void PrintTo(WindowManagerKind kind, std::ostream* out);

// A window manager on the test display, for the tests that need one; it takes over from one that
// runs already, and is ready to manage new windows when constructed.
class WindowManager {
public:
    explicit WindowManager(WindowManagerKind kind = WindowManagerKind::openbox);
    ~WindowManager();

    WindowManagerKind kind() const { return kind_; }

private:
    WindowManagerKind kind_;
    HelperProcess process_;
};

// Asks the window manager to activate the window as a task bar or Alt+Tab does: a
// _NET_ACTIVE_WINDOW request that names a pager as its source.
void activateAsAPagerDoes(std::uintptr_t window);

// The helper editor holding the focus on a desktop with Openbox, beside which the floating
// windows' tests show theirs. The editor is up before the manager, which adopts it as it starts:
// a window that maps while the manager is still starting can be missed by it.
class FocusedEditor {
public:
    FocusedEditor(const QString& editorProgram, const QString& instanceName);

    // Waits for the manager to list the editor and gives it the focus, which the manager does
    // not give a window it adopts by itself; whether the editor came to hold it.
    bool focus();
    std::uintptr_t window() const { return window_; }
    // Whether the window is the manager's active window and holds the keyboard focus.
    bool focusIsOn(std::uintptr_t window) const;
    const WindowStateProbe& probe() const { return probe_; }

private:
    HelperProcess editor_;
    bool started_;
    WindowManager windowManager_;
    WindowStateProbe probe_;
    std::uintptr_t window_ = 0;
};

// A file in a fresh temporary folder that the test removes.
class ScratchFolder {
public:
    QString path(const QString& name) const;
    QString write(const QString& name, const QByteArray& content) const;

private:
    QTemporaryDir root_;
};

QByteArray readWholeFile(const QString& path);

// Target name to bytes, from the clipboard tool's "NAME<TAB>HEX" lines.
std::map<std::string, std::string> parseClipboardTargets(const QByteArray& output);
// What another client reads from the clipboard, through the clipboard tool's dump.
std::map<std::string, std::string> clipboardTargets(const QString& clipboardTool);
// The targets of the first that the second lacks or holds other bytes for, by name; a restore
// may offer further names for the same text besides.
std::vector<std::string> targetsNotKept(const std::map<std::string, std::string>& before,
                                        const std::map<std::string, std::string>& after);

// Keys and pointer driven through XTest on a connection of the test's own, as a person at the
// keyboard would: key symbols by name ("Alt_L", "k"), buttons by number.
class FakeInput {
public:
    FakeInput();
    ~FakeInput();
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    void press(const char* keysymName);
    void release(const char* keysymName);
    // Presses the keys in order and releases them in reverse.
    void tap(std::initializer_list<const char*> keysymNames);
    void pressKeyCode(unsigned int keyCode, bool down);
    // Lets go of every key the display holds down, whoever pressed it, so that what comes next
    // starts from no key held.
    void releaseHeldKeys();
    void movePointer(QPoint position);
    void pressButton(unsigned int button);
    void releaseButton(unsigned int button);
    void click(int x, int y, unsigned int button);

    // The key that produces the symbol now.
    unsigned int keyCodeOf(const char* keysymName) const;
    // Puts the symbol on another key and takes it off the one it was on; undone on destruction.
    void moveSymbolToSpareKey(const char* keysymName, unsigned int& spareKeyCode);
    // Moves a modifier's symbol to another key as a keyboard layout may: the modifier map then
    // names that key in place of the one it was on. Undone on destruction.
    void moveModifierToSpareKey(const char* keysymName, unsigned int& spareKeyCode);
    // Sets the keyboard layout anew with these options, as a desktop's keyboard settings do
    // ("lv3:caps_switch" puts AltGr on Caps Lock). The layout is set again without options on
    // destruction.
    void setLayoutOptions(const QString& options);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mirvel::testing
