/*
 * Sets up the desktop that the live tests run against: helper processes, a window manager, a
 * focused editor, scratch files and simulated input. Most waiting goes through runEventsUntil,
 * which polls a condition while Qt events are handled, so ensureApplication has to come before the
 * waits. The X11 helpers here open display connections of their own and use XSync or a reply from
 * the server where a later step depends on an earlier one. Changes that FakeInput makes to the
 * keyboard are recorded in its Impl and undone by its destructor.
 */
#include "LiveDesktop.h"

#include "platform/linux/x11/X11WindowingSystem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace mirvel::testing {

// QApplication keeps references to argc and argv for as long as it lives, so they are static. The
// object is not deleted here and lasts until the process ends; further calls find it and return.
void ensureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "mirvel-live-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// A condition that holds at the start returns true without handling any event. Once the limit has
// passed it is checked a last time, so a change made by the final round of events still counts.
// The short sleep keeps the loop from spinning, as processEvents returns at once when nothing is
// pending.
bool runEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limit.count()) return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

bool waitWithoutEvents(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limit.count()) return condition();
        QThread::msleep(2);
    }
    return true;
}

void runEventsFor(std::chrono::milliseconds duration) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < duration.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

HelperProcess::HelperProcess(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& environment)
    : process_(std::make_unique<QProcess>()) {
    process_->setProcessEnvironment(environment);
    // The helper's error output goes straight to that of the test, so the lines waited for come
    // from standard output alone. Like the environment, this has to be set before start to take
    // effect.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(program, arguments);
}

HelperProcess::~HelperProcess() { stop(); }

// Output is gathered over the life of the helper, so lines printed before the call count as well:
// after one "ready" has been waited for, waiting for the next takes times = 2. Gathering also
// joins a line that arrives in pieces, such as "rea" and then "dy".
bool HelperProcess::waitForLine(const QByteArray& line, qsizetype times) {
    return runEventsUntil([&] {
        output_ += process_->readAllStandardOutput();
        return output_.split('\n').count(line) >= times;
    }, std::chrono::seconds(10));
}

QByteArray HelperProcess::waitForOutput() {
    runEventsUntil([&] {
        output_ += process_->readAllStandardOutput();
        return process_->state() == QProcess::NotRunning;
    }, std::chrono::seconds(10));
    // Output can arrive between the last read in the loop and the end of the process, so what is
    // left is collected here. If the ten seconds run out first, the result is what has come so
    // far.
    output_ += process_->readAllStandardOutput();
    return output_;
}

void HelperProcess::send(const QByteArray& line) {
    process_->write(line + '\n');
    // Pushes the bytes out now, for up to three seconds, as otherwise they would wait for the
    // event loop to run.
    process_->waitForBytesWritten(3000);
}

void HelperProcess::stop() {
    // Makes a second call harmless, as when the destructor follows an explicit stop.
    if (process_->state() == QProcess::NotRunning) return;
    // Asked first, so that a window manager clears its root window properties on the way out
    // and leaves the display as the next test expects it.
    process_->terminate();
    if (process_->waitForFinished(3000)) return;
    process_->kill();
    process_->waitForFinished(3000);
}

namespace {

QByteArray readProperty(Display* display, Window window, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // The length is counted in units of 32 bits, so at most 4096 bytes of the property are read. A
    // property that is not set comes back with format 0 and gives an empty result.
    XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, AnyPropertyType, &type,
                       &format, &count, &remaining, &data);
    QByteArray bytes;
    if (data && format != 0) {
        // Xlib hands over items of format 32 as C longs, whatever the size of a long: on a 64-bit
        // system each takes 8 bytes, not 4, and copying count * 4 bytes would cut the list in
        // half.
        const std::size_t itemSize = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
        bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count * itemSize));
    }
    if (data) XFree(data);
    return bytes;
}

// Each window fills one long of the property's bytes, so with 8-byte longs 16 bytes give two
// windows. A missing property gives an empty list.
std::vector<Window> windowList(Display* display, Window window, const char* name) {
    const QByteArray bytes = readProperty(display, window, name);
    const auto* windows = reinterpret_cast<const unsigned long*>(bytes.constData());
    return std::vector<Window>(windows, windows + bytes.size() / static_cast<qsizetype>(sizeof(unsigned long)));
}

// The name the running manager gives its check window; empty while none runs.
QByteArray runningManagerName(Display* display) {
    // The property can still name the window of a manager that has gone. Asking about it raises an
    // X error, and Xlib's default handler would end the test process.
    const auto previousHandler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const auto check = windowList(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
    QByteArray name;
    // A live manager's check window carries the same property and names itself. A number left
    // behind by an earlier manager fails this comparison, and the name stays empty.
    if (check.size() == 1 && windowList(display, check.front(), "_NET_SUPPORTING_WM_CHECK") == check)
        name = readProperty(display, check.front(), "_NET_WM_NAME");
    // Brings in errors still on their way while the ignoring handler is installed; they would
    // otherwise reach the restored one.
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    return name;
}

struct ManagerProgram {
    QString program;
    QStringList arguments;
    // The name it gives its check window.
    QByteArray name;
};

// The name has to match, byte for byte, what the manager writes to _NET_WM_NAME, because the
// WindowManager constructor waits for exactly that. With --replace the program takes over from a
// manager that is already running.
ManagerProgram managerProgram(WindowManagerKind kind) {
    switch (kind) {
    case WindowManagerKind::openbox:
        return {QStringLiteral("openbox"), {QStringLiteral("--replace"), QStringLiteral("--sm-disable")}, "Openbox"};
    case WindowManagerKind::xfwm4:
        // Without its compositor, which a virtual display gains nothing from and which slows
        // every map down.
        return {QStringLiteral("xfwm4"),
                {QStringLiteral("--replace"), QStringLiteral("--compositor=off"), QStringLiteral("--sm-client-disable")},
                "Xfwm4"};
    }
    return {};
}

QProcessEnvironment managerEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Kept off the accessibility bus, which its toolkit would otherwise start on the session bus
    // for the rest of the run.
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    return environment;
}

}  // namespace

std::string windowManagerName(WindowManagerKind kind) { return managerProgram(kind).name.toStdString(); }

// GoogleTest finds this overload through the enum's namespace and prints the name in place of the
// raw value.
void PrintTo(WindowManagerKind kind, std::ostream* out) { *out << windowManagerName(kind); }

WindowManager::WindowManager(WindowManagerKind kind)
    : kind_(kind),
      process_(managerProgram(kind).program, managerProgram(kind).arguments, managerEnvironment()) {
    Display* display = XOpenDisplay(nullptr);
    const QByteArray name = managerProgram(kind).name;
    // The process was started by the member initializer above; this waits until the check window
    // bears its name, and so until a different manager that ran before has given way.
    runEventsUntil([&] { return runningManagerName(display) == name; }, std::chrono::seconds(10));
    // A manager announces itself before it takes in new windows: a window mapped in that moment
    // can stay unmanaged for good. A probe window, mapped again until it is listed as a client,
    // shows when the windows of the test will be managed.
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 40, 40, 0, 0, 0);
    // Ten attempts of half a second each bound the wait to about five seconds.
    for (int attempt = 0; attempt < 10; ++attempt) {
        XMapWindow(display, probe);
        XFlush(display);
        const bool managed = runEventsUntil([&] {
            const std::vector<Window> clients = windowList(display, DefaultRootWindow(display), "_NET_CLIENT_LIST");
            return std::find(clients.begin(), clients.end(), probe) != clients.end();
        }, std::chrono::milliseconds(500));
        if (managed) break;
        // Mapping a window that is already mapped does nothing, so it is unmapped first for the
        // next attempt to send the manager a new request.
        XUnmapWindow(display, probe);
    }
    XDestroyWindow(display, probe);
    XCloseDisplay(display);
}

WindowManager::~WindowManager() = default;

void activateAsAPagerDoes(std::uintptr_t window) {
    Display* display = XOpenDisplay(nullptr);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = static_cast<Window>(window);
    message.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    message.xclient.format = 32;
    // Marks the request as coming from a pager, which stands for a direct action of the user.
    // Managers may turn down the same request from an ordinary application to keep it from
    // stealing the focus.
    message.xclient.data.l[0] = 2;
    message.xclient.data.l[1] = CurrentTime;
    // Sent to the root window with the substructure masks, which is how a window manager receives
    // requests from clients. XSendEvent only queues the message; closing the connection afterwards
    // delivers it.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XCloseDisplay(display);
}

// Members are built in the order of their declaration, so the wait for "ready" is over before
// windowManager_ starts its process. On destruction the manager stops first and the editor after
// it.
FocusedEditor::FocusedEditor(const QString& editorProgram, const QString& instanceName)
    : editor_(editorProgram, {"-name", instanceName}), started_(editor_.waitForLine("ready")) {}

bool FocusedEditor::focus() {
    if (!started_) return false;
    const auto pid = static_cast<pid_t>(editor_.processId());
    if (!runEventsUntil([&] { return probe_.clientWindowOf(pid).has_value(); })) return false;
    window_ = *probe_.clientWindowOf(pid);
    // This only asks the manager, which acts in its own time, so the result is taken from the wait
    // that follows.
    X11WindowingSystem().requestActivation(window_);
    return runEventsUntil([&] { return focusIsOn(window_); });
}

// The manager's record and the server's focus are separate and can change at different moments, so
// both are checked. Without an active window the optional is empty and equals no window.
bool FocusedEditor::focusIsOn(std::uintptr_t window) const {
    return probe_.activeWindow() == window && probe_.inputFocus() == window;
}

QString ScratchFolder::path(const QString& name) const { return root_.filePath(name); }

// Replaces a file that already exists. Its folder has to be there, and the content is flushed when
// the QFile closes on return.
QString ScratchFolder::write(const QString& name, const QByteArray& content) const {
    QFile file(path(name));
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return file.fileName();
}

// A file that cannot be opened reads as empty, which lets tests poll for content before the helper
// has created it.
QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The line "TEXT<TAB>6869" becomes the entry "TEXT" with the bytes "hi". Lines without exactly one
// tab are skipped, among them the empty piece after the last newline, and a name that comes twice
// keeps its later bytes.
std::map<std::string, std::string> parseClipboardTargets(const QByteArray& output) {
    std::map<std::string, std::string> targets;
    for (const auto& line : output.split('\n')) {
        const auto fields = line.split('\t');
        if (fields.size() == 2) targets[fields[0].toStdString()] = QByteArray::fromHex(fields[1]).toStdString();
    }
    return targets;
}

std::map<std::string, std::string> clipboardTargets(const QString& clipboardTool) {
    HelperProcess dump(clipboardTool, {"dump"});
    return parseClipboardTargets(dump.waitForOutput());
}

// With a=1 and b=2 before, and a=1, b=3 and c=4 after, the result is just b: changed bytes count
// as lost, added names do not.
std::vector<std::string> targetsNotKept(const std::map<std::string, std::string>& before,
                                        const std::map<std::string, std::string>& after) {
    std::vector<std::string> lost;
    for (const auto& [name, bytes] : before) {
        const auto found = after.find(name);
        if (found == after.end() || found->second != bytes) lost.push_back(name);
    }
    return lost;
}

struct FakeInput::Impl {
    Display* display = XOpenDisplay(nullptr);
    // Key maps changed by the test, with what to put back.
    std::vector<std::pair<KeyCode, std::vector<KeySym>>> changedKeys;
    using ModifierMap = std::unique_ptr<XModifierKeymap, decltype(&XFreeModifiermap)>;
    // The modifier map before the test first changed it.
    ModifierMap originalModifierMap{nullptr, &XFreeModifiermap};

    // Xlib allocates a new copy on each call, and the deleter gives it back with XFreeModifiermap.
    ModifierMap modifierMap() const { return {XGetModifierMapping(display), &XFreeModifiermap}; }

    bool layoutOptionsSet = false;

    // Returns the key's whole row of symbols, including its NoSymbol places, so that setSymbols
    // can put it back as it was. perKey receives the length of the row.
    std::vector<KeySym> symbolsOf(KeyCode keyCode, int& perKey) const {
        KeySym* symbols = XGetKeyboardMapping(display, keyCode, 1, &perKey);
        std::vector<KeySym> result(symbols, symbols + perKey);
        XFree(symbols);
        return result;
    }

    void setSymbols(KeyCode keyCode, std::vector<KeySym> symbols) {
        XChangeKeyboardMapping(display, keyCode, static_cast<int>(symbols.size()), symbols.data(), 1);
        XSync(display, False);
    }
};

FakeInput::FakeInput() : impl_(std::make_unique<Impl>()) {}

// The layout is set first, since loading it replaces the key map and would overwrite rows restored
// before it. The rows then go back in reverse order: a key changed twice gets its second saved row
// and after it the first, and so ends with the symbols it had at the start.
FakeInput::~FakeInput() {
    if (impl_->layoutOptionsSet) HelperProcess("setxkbmap", {"-option", ""}).waitForOutput();
    if (impl_->originalModifierMap) XSetModifierMapping(impl_->display, impl_->originalModifierMap.get());
    for (auto change = impl_->changedKeys.rbegin(); change != impl_->changedKeys.rend(); ++change)
        impl_->setSymbols(change->first, change->second);
    XCloseDisplay(impl_->display);
}

void FakeInput::press(const char* keysymName) { pressKeyCode(keyCodeOf(keysymName), true); }

void FakeInput::release(const char* keysymName) { pressKeyCode(keyCodeOf(keysymName), false); }

void FakeInput::tap(std::initializer_list<const char*> keysymNames) {
    for (const char* name : keysymNames) press(name);
    for (auto name = std::rbegin(keysymNames); name != std::rend(keysymNames); ++name) release(*name);
}

void FakeInput::pressKeyCode(unsigned int keyCode, bool down) {
    XTestFakeKeyEvent(impl_->display, keyCode, down, CurrentTime);
    // Waits until the server has handled the key, so that a check made right afterwards on another
    // connection sees the new state.
    XSync(impl_->display, False);
}

void FakeInput::releaseHeldKeys() {
    char keys[32] = {};
    XQueryKeymap(impl_->display, keys);
    for (unsigned int keyCode = 0; keyCode < 256; ++keyCode) {
        // The 32 bytes hold one bit for each of 256 key codes: code 50 is bit 2 of byte 6.
        if ((keys[keyCode / 8] >> (keyCode % 8)) & 1) XTestFakeKeyEvent(impl_->display, keyCode, False, CurrentTime);
    }
    XSync(impl_->display, False);
}

void FakeInput::movePointer(QPoint position) {
    // Screen -1 stands for the one the pointer is on.
    XTestFakeMotionEvent(impl_->display, -1, position.x(), position.y(), CurrentTime);
    XSync(impl_->display, False);
}

void FakeInput::pressButton(unsigned int button) {
    XTestFakeButtonEvent(impl_->display, button, True, CurrentTime);
    XSync(impl_->display, False);
}

void FakeInput::releaseButton(unsigned int button) {
    XTestFakeButtonEvent(impl_->display, button, False, CurrentTime);
    XSync(impl_->display, False);
}

void FakeInput::click(int x, int y, unsigned int button) {
    movePointer({x, y});
    pressButton(button);
    releaseButton(button);
}

// Gives 0 when no key carries the symbol or the name is unknown; valid X key codes start at 8.
unsigned int FakeInput::keyCodeOf(const char* keysymName) const {
    return XKeysymToKeycode(impl_->display, XStringToKeysym(keysymName));
}

void FakeInput::moveSymbolToSpareKey(const char* keysymName, unsigned int& spareKeyCode) {
    Display* display = impl_->display;
    int minimum = 0, maximum = 0;
    XDisplayKeycodes(display, &minimum, &maximum);
    const KeyCode original = XKeysymToKeycode(display, XStringToKeysym(keysymName));
    spareKeyCode = 0;
    // Searches from the highest code down and takes the first key whose symbols are all NoSymbol.
    // If there is none, spareKeyCode stays 0.
    for (int code = maximum; code >= minimum && spareKeyCode == 0; --code) {
        int perKey = 0;
        const auto symbols = impl_->symbolsOf(static_cast<KeyCode>(code), perKey);
        bool empty = true;
        for (const KeySym symbol : symbols) empty = empty && symbol == NoSymbol;
        if (empty) spareKeyCode = static_cast<unsigned int>(code);
    }
    if (spareKeyCode == 0 || original == 0) return;
    int perKey = 0;
    const auto originalSymbols = impl_->symbolsOf(original, perKey);
    const auto spareSymbols = impl_->symbolsOf(static_cast<KeyCode>(spareKeyCode), perKey);
    // Both rows are recorded before either key is changed, so the destructor has what it needs to
    // undo the move.
    impl_->changedKeys.emplace_back(original, originalSymbols);
    impl_->changedKeys.emplace_back(static_cast<KeyCode>(spareKeyCode), spareSymbols);
    impl_->setSymbols(static_cast<KeyCode>(spareKeyCode), originalSymbols);
    impl_->setSymbols(original, std::vector<KeySym>(originalSymbols.size(), NoSymbol));
}

void FakeInput::moveModifierToSpareKey(const char* keysymName, unsigned int& spareKeyCode) {
    Display* display = impl_->display;
    // Looked up before the move, because afterwards the symbol no longer belongs to this key.
    const KeyCode original = XKeysymToKeycode(display, XStringToKeysym(keysymName));
    moveSymbolToSpareKey(keysymName, spareKeyCode);
    if (spareKeyCode == 0 || original == 0) return;
    const auto map = impl_->modifierMap();
    // A second copy is fetched because the first is edited below. It is kept only on the first
    // move, so that after several moves the destructor still returns to the map from before them
    // all.
    if (!impl_->originalModifierMap) impl_->originalModifierMap = impl_->modifierMap();
    // The map has a row of max_keypermod places for each of the eight modifiers, 32 entries when a
    // row has 4. Replacing the code in its own place keeps the key on the same modifier.
    for (int index = 0; index < 8 * map->max_keypermod; ++index) {
        if (map->modifiermap[index] == original) map->modifiermap[index] = static_cast<KeyCode>(spareKeyCode);
    }
    XSetModifierMapping(display, map.get());
    XSync(display, False);
}

void FakeInput::setLayoutOptions(const QString& options) {
    impl_->layoutOptionsSet = true;
    // An empty option first drops the options set before.
    HelperProcess("setxkbmap", {"-option", "", "-option", options}).waitForOutput();
}

}  // namespace mirvel::testing
