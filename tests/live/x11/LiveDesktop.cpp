#include "LiveDesktop.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xlib.h>

namespace mirvel::testing {

void ensureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "mirvel-live-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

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

void runEventsFor(std::chrono::milliseconds duration) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < duration.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

HelperProcess::HelperProcess(const QString& program, const QStringList& arguments)
    : process_(std::make_unique<QProcess>()) {
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(program, arguments);
}

HelperProcess::~HelperProcess() { stop(); }

bool HelperProcess::waitForLine(const QByteArray& line) {
    return runEventsUntil([&] {
        output_ += process_->readAllStandardOutput();
        return output_.split('\n').contains(line);
    }, std::chrono::seconds(10));
}

QByteArray HelperProcess::waitForOutput() {
    runEventsUntil([&] {
        output_ += process_->readAllStandardOutput();
        return process_->state() == QProcess::NotRunning;
    }, std::chrono::seconds(10));
    output_ += process_->readAllStandardOutput();
    return output_;
}

void HelperProcess::stop() {
    if (process_->state() == QProcess::NotRunning) return;
    process_->kill();
    process_->waitForFinished(5000);
}

WindowManager::WindowManager() : process_("openbox", {"--sm-disable"}) {
    // The manager is ready once it announces itself on the root window.
    Display* display = XOpenDisplay(nullptr);
    runEventsUntil([&] {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                           AnyPropertyType, &type, &format, &count, &remaining, &data);
        if (data) XFree(data);
        return count == 1;
    });
    XCloseDisplay(display);
}

WindowManager::~WindowManager() = default;

ScratchFolder::ScratchFolder() : root_(QDir::tempPath() + "/mirvel-x11-" + QString::number(QCoreApplication::applicationPid())) {
    QDir().mkpath(root_);
}

ScratchFolder::~ScratchFolder() { QDir(root_).removeRecursively(); }

QString ScratchFolder::path(const QString& name) const { return root_ + "/" + name; }

QString ScratchFolder::write(const QString& name, const QByteArray& content) const {
    QFile file(path(name));
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return file.fileName();
}

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace mirvel::testing
