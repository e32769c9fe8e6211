/*
 * Runs Mirvel as a separate process on a private X display and D-Bus session, and lets tests see
 * and operate it from outside. The desktop object brings up fresh folders, a window manager, the
 * accessibility bus and a keyring, in that order, and stops at the first that fails, keeping the
 * reason. Its environment is then handed to the Mirvel process and to an editor window. Tests read
 * on-screen text through AT-SPI, window state through Xlib, log lines from standard error, and the
 * editor's text and keys from files. Waiting is done by running events until a condition holds or
 * a limit passes.
 */
#include "LiveShellDesktop.h"

#include "../x11/LiveDesktop.h"
#include "core/Json.h"
#include "platform/linux/JsonFilePreferencesStore.h"
#include "platform/linux/SecretServiceCredentialStore.h"
#include "platform/simulated/RecordingLog.h"
#include "settings/MirvelSettingsStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusVariant>
#include <QDir>
#include <QFile>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <atspi/atspi.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string_view>

namespace mirvel::live {
namespace {

using testing::runEventsUntil;

// A call that fails gives a default reply value, so it counts as not registered.
bool isRegistered(const QString& name) {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value();
}

void stopProcess(std::unique_ptr<QProcess>& process) {
    // A null pointer is accepted: a service that was already running is not started here and has
    // no process to stop.
    if (!process || process->state() == QProcess::NotRunning) return;
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
    }
}

// The window manager names its check window on the root; one that was killed leaves the name
// of a window that is gone, which does not count.
bool windowManagerRuns() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // Reads the window that the property names; no value when the property is absent, has another
    // type or the window is gone.
    const auto checkWindow = [&](Window window) -> std::optional<Window> {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        const int status = XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                              &remaining, &data);
        std::optional<Window> named;
        // Xlib hands items of format 32 over as longs, which is also the size of a Window, so the
        // data can be read as one.
        if (status == Success && data && count == 1 && format == 32) named = *reinterpret_cast<Window*>(data);
        if (data) XFree(data);
        return named;
    };
    // Xlib's default handler ends the program on an error such as BadWindow, which a stale check
    // window causes.
    const auto previousHandler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const auto named = checkWindow(DefaultRootWindow(display));
    // A living window manager's check window carries the same property and names itself. If the
    // root names window 500, window 500 must name 500 too; a stale 500 gives no value, which
    // differs from the first answer.
    const bool runs = named && checkWindow(*named) == named;
    // Brings in errors still on their way while the silent handler is in place; after the next
    // line they would meet the previous one.
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    XCloseDisplay(display);
    return runs;
}

// Frees what libatspi hands out.
template <typename T>
struct GObjectRef {
    // One owned reference, released with this object; null when the library had nothing to give.
    T* object;
    ~GObjectRef() {
        if (object) g_object_unref(object);
    }
};

// Takes over the text and frees it. Null, which a failed call gives, becomes an empty string.
std::string takeText(gchar* text) {
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

// Calls the visitor for the element and everything under it, depth first, until it answers
// true; whether one did.
bool visit(AtspiAccessible* element, int depth, const std::function<bool(AtspiAccessible*)>& visitor) {
    // Bounds the recursion, so a tree that leads back into itself still comes to an end.
    if (depth > 60) return false;
    if (visitor(element)) return true;
    GError* error = nullptr;
    const gint children = atspi_accessible_get_child_count(element, &error);
    // GLib wants the error pointer to be null before it is passed on again, so it is cleared after
    // each call here. A failed count is not positive, and the loop below is then skipped.
    g_clear_error(&error);
    for (gint index = 0; index < children; ++index) {
        GObjectRef<AtspiAccessible> child{atspi_accessible_get_child_at_index(element, index, &error)};
        g_clear_error(&error);
        // True is passed up through every level, so the first match ends the whole walk.
        if (child.object && visit(child.object, depth + 1, visitor)) return true;
    }
    return false;
}

// The element's name, then its text when it has one.
std::vector<std::string> textsOf(AtspiAccessible* element) {
    std::vector<std::string> texts;
    GError* error = nullptr;
    if (auto name = takeText(atspi_accessible_get_name(element, &error)); !name.empty()) texts.push_back(std::move(name));
    g_clear_error(&error);
    // An element without the text interface gives null here and contributes just its name.
    if (GObjectRef<AtspiText> text{atspi_accessible_get_text_iface(element)}; text.object) {
        // The length is asked for first because the text is read by range, from 0 up to this
        // count.
        const gint count = atspi_text_get_character_count(text.object, &error);
        g_clear_error(&error);
        if (auto content = takeText(atspi_text_get_text(text.object, 0, count, &error)); !content.empty()) {
            texts.push_back(std::move(content));
        }
        g_clear_error(&error);
    }
    return texts;
}

// Calls the visitor with each top-level window of the process's application, until it answers
// true.
void visitWindows(qint64 processId, const std::function<bool(AtspiAccessible*)>& visitor) {
    // The library is started once per process, and the outcome is kept for later calls.
    static const bool initialised = atspi_init() >= 0;
    if (!initialised) return;
    GError* error = nullptr;
    GObjectRef<AtspiAccessible> desktop{atspi_get_desktop(0)};
    const gint applications = atspi_accessible_get_child_count(desktop.object, &error);
    g_clear_error(&error);
    for (gint index = 0; index < applications; ++index) {
        GObjectRef<AtspiAccessible> application{atspi_accessible_get_child_at_index(desktop.object, index, &error)};
        g_clear_error(&error);
        if (!application.object) continue;
        const guint process = atspi_accessible_get_process_id(application.object, &error);

        g_clear_error(&error);
        // Applications are told apart by process id, so another program on the same bus with equal
        // texts is not mistaken for this one.
        if (static_cast<qint64>(process) != processId) continue;
        // Callers poll for changes, so values have to come from the application itself and not
        // from the library's cache.
        atspi_accessible_set_cache_mask(application.object, ATSPI_CACHE_NONE);
        const gint windows = atspi_accessible_get_child_count(application.object, &error);
        g_clear_error(&error);
        for (gint window = 0; window < windows; ++window) {
            GObjectRef<AtspiAccessible> frame{atspi_accessible_get_child_at_index(application.object, window, &error)};
            g_clear_error(&error);

            // Returning here also leaves the loop over applications, so nothing more is visited
            // after a match.
            if (frame.object && visitor(frame.object)) return;
        }
    }
}

// Where the element is on screen; an element that reports no area of its own (text drawn inside
// a larger control) is found through the element around it.
std::optional<AtspiRect> screenExtents(AtspiAccessible* element) {
    // The element is borrowed from the caller while GObjectRef releases what it holds, so an extra
    // reference is taken first.
    GObjectRef<AtspiAccessible> current{static_cast<AtspiAccessible*>(g_object_ref(element))};
    // Looks at the element itself and at most three elements above it.
    for (int level = 0; level < 4 && current.object; ++level) {
        GError* error = nullptr;
        if (GObjectRef<AtspiComponent> component{atspi_accessible_get_component_iface(current.object)}; component.object) {
            AtspiRect* rect = atspi_component_get_extents(component.object, ATSPI_COORD_TYPE_SCREEN, &error);
            g_clear_error(&error);
            std::optional<AtspiRect> found;
            // Copied before the rectangle is freed on the next line. An area without width or
            // height has no place to click and does not count.
            if (rect && rect->width > 0 && rect->height > 0) found = *rect;
            g_free(rect);
            if (found) return found;
        }
        GObjectRef<AtspiAccessible> parent{atspi_accessible_get_parent(current.object, &error)};
        g_clear_error(&error);
        // After the swap the parent is the current element, and the old one is released when the
        // inner variable goes out of scope at the end of this round.
        std::swap(current.object, parent.object);
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> accessibleTexts(qint64 processId, const std::string& windowTitle) {
    std::vector<std::string> texts;
    visitWindows(processId, [&](AtspiAccessible* window) {
        GError* error = nullptr;
        const std::string title = takeText(atspi_accessible_get_name(window, &error));
        g_clear_error(&error);
        // An empty title takes in every window of the process. Returning false means "go on with
        // the next window", here and at the end of the visitor.
        if (!windowTitle.empty() && title != windowTitle) return false;
        visit(window, 0, [&](AtspiAccessible* element) {
            for (auto& text : textsOf(element)) texts.push_back(std::move(text));
            // A limit for a very large tree, checked after each element; it ends the walk of this
            // window, not the visit to the others.
            return texts.size() > 20'000;
        });
        return false;
    });
    return texts;
}

bool waitForAccessibleText(qint64 processId, const std::string& needle, const std::string& windowTitle,
                           std::chrono::milliseconds limit) {
    // The tree is read anew on each poll, as the elements may be replaced while the window
    // updates. The needle may be a part of a text, unlike in clickAccessibleElement, which wants
    // the whole text.
    return runEventsUntil([&] {
        const auto texts = accessibleTexts(processId, windowTitle);
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) { return text.find(needle) != std::string::npos; });
    }, limit);
}

// Clicks the first element, depth first, whose name or whole text equals the given one and that
// has an area on screen. A match without an area is passed over and the search goes on, until the
// limit.
bool clickAccessibleElement(qint64 processId, const std::string& text, std::chrono::milliseconds limit) {
    std::optional<AtspiRect> extents;
    runEventsUntil([&] {
        visitWindows(processId, [&](AtspiAccessible* window) {
            return visit(window, 0, [&](AtspiAccessible* element) {
                const auto texts = textsOf(element);
                if (std::find(texts.begin(), texts.end(), text) == texts.end()) return false;
                extents = screenExtents(element);
                return extents.has_value();
            });
        });
        return extents.has_value();
    }, limit);
    if (!extents) return false;
    // The middle of the area: an element at x 100 with a width of 60 is clicked at x 130. This is
    // a real click, so whatever window lies on top there receives it.
    testing::FakeInput().click(extents->x + extents->width / 2, extents->y + extents->height / 2, 1);
    return true;
}

namespace {

// A connection of the test's own to the display, closed when it goes.
struct DisplayConnection {
    // The display is null when the connection could not be opened; the users of this type check
    // that before they call its methods.
    DisplayConnection() : display(XOpenDisplay(nullptr)) {}
    ~DisplayConnection() {
        if (display) XCloseDisplay(display);
    }
    // A copy would close the same connection a second time.
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // The window's property, its bytes as stored; empty when it has none.
    QByteArray property(Window window, const char* name) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // Takes a property of whatever type, so it serves for numbers and titles alike. The length
        // is counted in units of four bytes: 1024 of them, or 4096 bytes, are read at most.
        XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &remaining, &data);
        QByteArray bytes;
        if (data) {
            // Items of format 32 arrive as longs, whatever their stored size.
            const std::size_t itemSize = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
            // With longs of eight bytes, one item of format 32 makes 8 bytes, while a title of six
            // ASCII letters in format 8 makes 6.
            bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count * itemSize));
            XFree(data);
        }
        return bytes;
    }

    // The first item of a 32-bit property: xfwm4 writes _NET_ACTIVE_WINDOW with a second one.
    std::optional<unsigned long> cardinal(Window window, const char* name) const {
        const QByteArray bytes = property(window, name);
        // Too few bytes for one item, as with a missing property, give no value instead of a read
        // past the end.
        if (bytes.size() < static_cast<qsizetype>(sizeof(unsigned long))) return std::nullopt;
        return *reinterpret_cast<const unsigned long*>(bytes.constData());
    }

    // The windows under the root, the window manager's frames and the clients inside them.
    std::vector<Window> windows() const {
        // Walks the tree with a list of windows still to open instead of recursion. The root is
        // where it starts and is not in the result; the order says nothing about stacking.
        std::vector<Window> found;
        std::vector<Window> pending{DefaultRootWindow(display)};
        while (!pending.empty()) {
            const Window parent = pending.back();
            pending.pop_back();
            Window root = 0, parentOfParent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            // A window can vanish between being listed and being asked; its branch is then left
            // out.
            if (!XQueryTree(display, parent, &root, &parentOfParent, &children, &count)) continue;
            for (unsigned int index = 0; index < count; ++index) {
                found.push_back(children[index]);
                pending.push_back(children[index]);
            }
            // The list of children belongs to Xlib and is freed here once its entries are copied.
            if (children) XFree(children);
        }
        return found;
    }

    Display* display;
};

}  // namespace

std::optional<qint64> activeWindowProcessId() {
    const DisplayConnection connection;
    if (!connection.display) return std::nullopt;
    const auto active = connection.cardinal(DefaultRootWindow(connection.display), "_NET_ACTIVE_WINDOW");
    // The window manager writes 0 when no window is active, which counts as no answer, like a
    // missing property.
    if (!active || *active == 0) return std::nullopt;
    // The process id is what the client wrote on its own window, so a client that does not set it
    // gives no value.
    const auto process = connection.cardinal(static_cast<Window>(*active), "_NET_WM_PID");
    if (!process) return std::nullopt;
    return static_cast<qint64>(*process);
}

int visibleWindowsTitled(qint64 processId, const QString& title) {
    const DisplayConnection connection;
    if (!connection.display) return 0;
    // Windows that go while the tree is read only answer with errors, which are not this test's.
    const auto previousHandler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int visible = 0;
    for (const Window window : connection.windows()) {
        // A window without the property gives no value, which is unequal to any number, so it is
        // skipped. Window manager frames drop out this way unless they carry the same process id.
        if (connection.cardinal(window, "_NET_WM_PID") != static_cast<unsigned long>(processId)) continue;
        if (QString::fromUtf8(connection.property(window, "_NET_WM_NAME")) != title) continue;
        XWindowAttributes attributes;
        // IsViewable asks that the window and its ancestors are mapped, so a client inside a
        // hidden frame is not counted.
        if (XGetWindowAttributes(connection.display, window, &attributes) && attributes.map_state == IsViewable) ++visible;
    }
    // Errors from windows that have gone must arrive before the previous handler is back.
    XSync(connection.display, False);
    XSetErrorHandler(previousHandler);
    return visible;
}

LiveShellDesktop::LiveShellDesktop() {
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The desktop's own session bus lives under /run/user; dbus-run-session makes a new one.
    if (display.isEmpty() || session.isEmpty() || session.contains("/run/user/")) {
        // Stops before anything is started, so a run on the user's own desktop changes nothing
        // there.
        unavailableReason_ = "needs a private display and D-Bus session: run under xvfb-run and dbus-run-session";
        return;
    }
    testing::ensureApplication();
    // Comes before the services: the keyring is started with environment(), which reads the
    // folders made here. After the early return above there are no folders, so environment() and
    // configHome() must not be called then.
    useFreshFolders();

    // A window manager that already runs is used as it is and is not owned. After a start the
    // check is made again, since creating the object does not prove that it manages the display.
    if (!windowManagerRuns()) {
        windowManager_ = std::make_unique<testing::WindowManager>();
        if (!windowManagerRuns()) {
            unavailableReason_ = "the window manager did not start";
            return;
        }
    }
    startAccessibilityBus();
    // The keyring is left out when the accessibility bus failed, which keeps the first reason in
    // place.
    if (!unavailableReason_) startKeyring();
}

LiveShellDesktop::~LiveShellDesktop() {
    // Services stop in the reverse order of their start, the window manager last.
    stopProcess(keyring_);
    stopProcess(accessibilityBus_);
    windowManager_.reset();
}

void LiveShellDesktop::useWindowManager(testing::WindowManagerKind kind) {
    if (unavailableReason_ || (windowManager_ && windowManager_->kind() == kind)) return;
    // The old manager has to be gone first: X lets just one client at a time manage the root
    // window.
    windowManager_.reset();
    windowManager_ = std::make_unique<testing::WindowManager>(kind);
    if (!windowManagerRuns()) unavailableReason_ = testing::windowManagerName(kind) + " did not start";
}

void LiveShellDesktop::startAccessibilityBus() {
    // A bus that is already there is used and not owned, so the destructor leaves it running.
    if (!isRegistered(QStringLiteral("org.a11y.Bus"))) {
        accessibilityBus_ = std::make_unique<QProcess>();
        accessibilityBus_->start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")});
        if (!runEventsUntil([] { return isRegistered(QStringLiteral("org.a11y.Bus")); }, std::chrono::seconds(10))) {
            unavailableReason_ = "the accessibility bus did not start";
            return;
        }
    }
    // As a user who turned assistive technologies on: Mirvel is trusted and applications
    // publish their text.
    QDBusInterface properties(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                              QStringLiteral("org.freedesktop.DBus.Properties"));
    // The property's value has to be wrapped as a D-Bus variant, because that is the type Set
    // takes for its third argument.
    properties.call(QStringLiteral("Set"), QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"),
                    QVariant::fromValue(QDBusVariant(true)));
}

void LiveShellDesktop::useFreshFolders() {
    folders_ = std::make_unique<QTemporaryDir>();
    for (const char* folder : {"home", "config", "data", "cache", "runtime"}) {
        QDir().mkpath(folders_->filePath(QString::fromLatin1(folder)));
    }
    // The XDG rules ask that the runtime folder be open to its owner alone, and programs may
    // refuse one that is not.
    QFile::setPermissions(folders_->filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void LiveShellDesktop::startKeyring() {
    const QString secrets = QStringLiteral("org.freedesktop.secrets");
    // A Secret Service already on the bus is used as it is, and keyring_ stays null.
    if (isRegistered(secrets)) return;
    keyring_ = std::make_unique<QProcess>();
    // The base is the environment given to Mirvel, but with a home of the keyring's own, so its
    // files do not mix with the folders that Mirvel writes to.
    QProcessEnvironment keyringEnvironment = environment();
    keyringEnvironment.insert(QStringLiteral("HOME"), keyringHome_.path());
    keyringEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), keyringHome_.path());
    keyringEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), keyringHome_.path());
    keyring_->setProcessEnvironment(keyringEnvironment);
    keyring_->start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--replace"), QStringLiteral("--unlock"),
                     QStringLiteral("--components=secrets")});
    if (!keyring_->waitForStarted(10'000)) {
        unavailableReason_ = "gnome-keyring-daemon did not start";
        return;
    }
    // The password, an empty line, then the end of input.
    keyring_->write("\n");
    keyring_->waitForBytesWritten(10'000);
    // Closing the channel is what tells the daemon that the password is complete.
    keyring_->closeWriteChannel();
    // Until the daemon owns the name, a request would start a locked one through activation.
    if (!runEventsUntil([&] { return isRegistered(secrets); }, std::chrono::seconds(10))) {
        unavailableReason_ = "the keyring did not come up";
    }
}

QProcessEnvironment LiveShellDesktop::environment() const {
    // Starts from this process's variables, so the private DISPLAY and session bus address carry
    // over to the child; the folders are then replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folders_->filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folders_->filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folders_->filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folders_->filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folders_->filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("MIRVEL_LOG_TO_STDERR"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XCTestConfigurationFilePath"), QStringLiteral("live"));
    // Taken out so that values set in the developer's shell do not reach the child: the first four
    // are Mirvel's own, and the last two could lead Qt away from the X display.
    for (const char* variable : {"MIRVEL_ENDPOINT", "MIRVEL_API_KEY", "MIRVEL_MODEL", "MIRVEL_ORGANIZATION",
                                 "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"}) {
        environment.remove(QString::fromLatin1(variable));
    }
    return environment;
}

QString LiveShellDesktop::configHome() const { return folders_->filePath(QStringLiteral("config")); }

// Applies a change from this process, through the same store type, to the preferences file under
// the config folder and to the keyring on the shared session bus. The store lives for this call
// alone.
void LiveShellDesktop::changeSettings(const std::function<void(MirvelSettingsStore&)>& change) const {
    RecordingLog log;
    MirvelSettingsStore settings(
        std::make_shared<JsonFilePreferencesStore>(
            QDir(configHome()).filePath(QStringLiteral("mirvel/preferences.json")).toStdString()),
        std::make_shared<SecretServiceCredentialStore>(), {}, false, log);
    change(settings);
}

void LiveShellDesktop::configureCompatibleProvider(const std::string& endpoint, const std::string& model,
                                                   const std::string& apiKey) const {
    changeSettings([&](MirvelSettingsStore& settings) {
        settings.updateLLM([&](MirvelLLMSettings& llm) {
            // Replaces the whole group of values, so nothing from an earlier configuration remains
            // in it.
            llm.api = {.endpoint = endpoint, .model = model, .apiKey = apiKey, .organization = ""};
            llm.selectProvider(LLMProviderKind::api);
        });
    });
}

// Builds the events of a streamed chat completion. The single piece "Hi" gives one event with the
// content "Hi" in the delta of the first choice, then the closing [DONE] event. The blank line
// after each is what ends a server-sent event. An empty list gives the closing event alone.
std::vector<std::string> chatCompletionEvents(const std::vector<std::string>& pieces) {
    std::vector<std::string> events;
    for (const auto& piece : pieces) {
        events.push_back("data: " + json::dump({{"choices", {{{"delta", {{"content", piece}}}}}}}) + "\n\n");
    }
    events.push_back("data: [DONE]\n\n");
    return events;
}

MirvelProcess::MirvelProcess(const QProcessEnvironment& environment, const QStringList& launcher) {
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    if (launcher.isEmpty()) {
        process_.start(QStringLiteral(MIRVEL_EXECUTABLE), {});
    } else {
        // The launcher's first item is the program and the rest are its arguments, with Mirvel's
        // path added last: {"env", "A=1"} runs env with A=1 and the path.
        process_.start(launcher.first(), launcher.mid(1) << QStringLiteral(MIRVEL_EXECUTABLE));
    }
    process_.waitForStarted(10'000);
    // The id of the program started here. With a launcher it is Mirvel's own id just when the
    // launcher replaces itself with Mirvel, and signals and window lookups go by this id.
    processId_ = process_.processId();
}

MirvelProcess::~MirvelProcess() {
    if (!isRunning()) return;
    // Killed outright, without being asked to end. A test that cares about an orderly exit uses
    // signalAndWait before this.
    process_.kill();
    process_.waitForFinished(5000);
}

void MirvelProcess::readOutput() {
    // Output comes in pieces that may end inside a line; the unfinished rest stays in pending_
    // until the next call.
    pending_ += process_.readAllStandardError();
    qsizetype end = 0;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const std::string line = pending_.left(end).toStdString();
        pending_.remove(0, end + 1);
        constexpr std::string_view prefix = "[com.orvath.Mirvel] ";
        // Other output on standard error, such as the toolkit's own warnings, lacks the prefix and
        // is dropped.
        if (line.rfind(prefix, 0) != 0) continue;
        const auto levelEnd = line.find(' ', prefix.size());
        // After the prefix, "info Panel: panel shown" splits into the level "info", the category
        // "Panel" and the message "panel shown". If no space follows the level, the search starts
        // at npos and finds nothing, so the check below covers both cases.
        const auto categoryEnd = line.find(": ", levelEnd);
        if (levelEnd == std::string::npos || categoryEnd == std::string::npos) continue;
        lines_.push_back({line.substr(prefix.size(), levelEnd - prefix.size()),
                          line.substr(levelEnd + 1, categoryEnd - levelEnd - 1), line.substr(categoryEnd + 2)});
    }
}

// Gives a copy of what has arrived since the start; earlier lines are kept, so later calls return
// them again.
std::vector<LogLine> MirvelProcess::lines() {
    readOutput();
    return lines_;
}

std::vector<std::string> MirvelProcess::messages(const std::string& category) {
    std::vector<std::string> result;
    for (const auto& line : lines()) {
        if (line.category == category) result.push_back(line.message);
    }
    return result;
}

std::size_t MirvelProcess::count(const std::string& prefix) {
    std::size_t found = 0;
    // Searching backwards from position 0 can match at the start alone, which makes this a test
    // for a prefix.
    for (const auto& line : lines()) found += line.message.rfind(prefix, 0) == 0 ? 1 : 0;
    return found;
}

bool MirvelProcess::waitForMessage(const std::string& prefix, std::chrono::milliseconds limit) {
    // Looks at the whole log, so a message that came before this call meets the condition at once.
    // To wait for a further one, compare count with its earlier value.
    return runEventsUntil([&] { return count(prefix) > 0; }, limit);
}

std::optional<int> MirvelProcess::waitForExit(std::chrono::milliseconds limit) {
    if (!runEventsUntil([&] { return !isRunning(); }, limit)) return std::nullopt;
    // Takes in what the process wrote just before it ended, so the last lines are there for the
    // checks that follow.
    readOutput();
    // No value stands for two outcomes: still running at the limit, or ended by a signal or crash.
    if (process_.exitStatus() != QProcess::NormalExit) return std::nullopt;
    return process_.exitCode();
}

std::optional<int> MirvelProcess::signalAndWait(int signalNumber, std::chrono::milliseconds limit) {
    // Sent just while the process runs, since the system may give the id of an ended one to
    // another. An exit code comes back when the program handles the signal and exits by itself.
    if (isRunning()) ::kill(static_cast<pid_t>(processId_), signalNumber);
    return waitForExit(limit);
}

LiveEditor::LiveEditor(const QProcessEnvironment& environment, const QString& text, bool accessible) {
    QProcessEnvironment editorEnvironment = environment;
    if (!accessible) {
        // Without a session bus the toolkit cannot find the accessibility bus.
        editorEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        editorEnvironment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    }
    process_.setProcessEnvironment(editorEnvironment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(MIRVEL_EDITOR_WINDOW),
                   {QStringLiteral("--text"), text, QStringLiteral("--out"), folder_.filePath(QStringLiteral("text")),
                    QStringLiteral("--keys"), folder_.filePath(QStringLiteral("keys"))});
    QByteArray output;
    // The output is gathered over the polls because "ready" may arrive in parts, and it must be a
    // line of its own. If it does not come within ten seconds, ready_ stays false.
    ready_ = runEventsUntil([&] {
        output += process_.readAllStandardOutput();
        return output.split('\n').contains("ready");
    }, std::chrono::seconds(10));
}

LiveEditor::~LiveEditor() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

bool LiveEditor::selectNothing() {
    // Finds the editor by its present text, so this needs an editor that publishes it. The plain
    // click leaves a caret and no selection, and activates the window.
    if (!clickAccessibleElement(processId(), text().toStdString())) return false;
    return runEventsUntil([&] { return activeWindowProcessId() == processId(); });
}

bool LiveEditor::selectAll() {
    if (!selectNothing()) return false;
    // The click before this has brought the focus to the editor, so the shortcut goes there.
    testing::FakeInput().tap({"Control_L", "a"});
    return true;
}

bool LiveEditor::select(int start, int length) {
    // Asks the editor over its standard input and waits for its "selected" line. This needs
    // neither the accessibility bus nor the focus, so it also serves for an editor that is not
    // accessible.
    process_.write(QStringLiteral("select %1 %2\n").arg(start).arg(length).toUtf8());
    QByteArray output;
    return runEventsUntil([&] {
        output += process_.readAllStandardOutput();
        return output.split('\n').contains("selected");
    });
}

QStringList LiveEditor::keyPresses() const {
    QFile file(folder_.filePath(QStringLiteral("keys")));
    // A file that is not there yet gives an empty list, the same as no key pressed.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Reads what the editor last wrote to its file, so after input a test has to poll this until the
// change shows.
QString LiveEditor::text() const {
    QFile file(folder_.filePath(QStringLiteral("text")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace mirvel::live
