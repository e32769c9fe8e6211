#pragma once

#include <QProcess>
#include <QString>

#include <sys/types.h>

namespace mirvel::live {

// The accessible-text helper application, running on the test's display with accessibility
// forced on. Stopped (and resumed first when paused) when the handle goes.
class AccessibleTextHelperProcess {
public:
    // `focus` is "editor", "field" or "label": the widget that holds the focus and a selection.
    explicit AccessibleTextHelperProcess(const QString& focus);
    AccessibleTextHelperProcess(const AccessibleTextHelperProcess&) = delete;
    AccessibleTextHelperProcess& operator=(const AccessibleTextHelperProcess&) = delete;
    ~AccessibleTextHelperProcess();

    // Whether the helper showed its window and made its selection.
    bool isReady() const { return ready_; }
    pid_t processIdentifier() const;

    // Sends one command line and waits for the helper to carry it out.
    bool send(const QByteArray& command);

    // Stops and resumes the helper, as an application that hangs and recovers.
    void pause();
    void resume();

private:
    bool waitForLine(const QByteArray& expected);

    QProcess process_;
    bool ready_ = false;
    bool paused_ = false;
};

}  // namespace mirvel::live
