#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryFile>

#include <string>

#include <sys/types.h>

namespace mirvel::live {

// The tree the accessible-tree helper publishes, as its JSON description.
struct PublishedTree {
    std::string json;
};

// A helper application on the accessibility bus: the Qt accessible-text helper, running on the
// test's display with accessibility forced on, or the accessible-tree helper publishing a tree
// of its own. Stopped (and resumed first when paused) when the handle goes.
class AccessibleHelperProcess {
public:
    // `focus` is "editor", "rich", "field", "password" or "viewer": the widget of the Qt helper
    // that holds the focus and a selection.
    explicit AccessibleHelperProcess(const QString& focus);
    explicit AccessibleHelperProcess(const PublishedTree& tree);
    AccessibleHelperProcess(const AccessibleHelperProcess&) = delete;
    AccessibleHelperProcess& operator=(const AccessibleHelperProcess&) = delete;
    ~AccessibleHelperProcess();

    // Whether the helper showed its window and made its selection.
    bool isReady() const { return ready_; }
    pid_t processIdentifier() const;

    // Sends one command line and waits for the helper to carry it out.
    bool send(const QByteArray& command);

    // Stops and resumes the helper, as an application that hangs and recovers.
    void pause();
    void resume();

private:
    void start(const QString& program, const QStringList& arguments);
    bool waitForLine(const QByteArray& expected);

    QTemporaryFile treeFile_;
    QProcess process_;
    bool ready_ = false;
    bool paused_ = false;
};

}  // namespace mirvel::live
