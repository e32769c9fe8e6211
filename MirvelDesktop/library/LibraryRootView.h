#pragma once

// moc cannot read the C++20 library headers that the services bring in.
#ifndef Q_MOC_RUN
#include "environment/AppEnvironment.h"
#endif

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace mirvel {

class LibraryBrowserModel;
class LibraryWorkspaceView;

// The root of the Library window: it builds the library model from the environment's card
// store, shows the workspace, marks the window that hosts it as the Library's and keeps that
// window above other windows while the user has pinned it. Every new root starts unpinned.
// As the window, it closes only once notes still being written are saved or discarded; when
// the application quits (which closes its windows first), the window is brought forward to
// ask, and the quit goes on after Save or Discard.
class LibraryRootView final : public QWidget {
    Q_OBJECT

public:
    // `openAssistantPanel` shows the assist panel with its current content, capturing nothing.
    LibraryRootView(const AppEnvironment& environment, std::function<void()> openAssistantPanel,
                         QWidget* parent = nullptr);
    LibraryRootView(std::shared_ptr<ScenarioCardRepository> repository,
                         std::shared_ptr<SyncCoordinator> syncCoordinator, std::function<void()> openAssistantPanel,
                         QWidget* parent = nullptr);

    bool isPinned() const { return isPinned_; }
    void togglePin();

    // The window hosting the content as last seen; none before the content was first shown.
    QWidget* hostingWindow() const { return hostingWindow_; }

    LibraryBrowserModel& model() const { return *model_; }
    LibraryWorkspaceView& workspace() const { return *workspace_; }

    // The Library window's default size.
    QSize sizeHint() const override { return {1120, 760}; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reportWindowIfChanged();
    void windowDidChange(QWidget* window);

    bool isPinned_ = false;
    // The close now being asked is the application quitting; it quits again once answered.
    bool isClosingForQuit_ = false;
    bool isQuitting_ = false;
    QPointer<QWidget> hostingWindow_;
    LibraryBrowserModel* model_;
    LibraryWorkspaceView* workspace_;
};

}  // namespace mirvel
