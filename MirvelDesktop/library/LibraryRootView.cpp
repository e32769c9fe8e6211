#include "library/LibraryRootView.h"

#include "kit/WindowStacking.h"
#include "library/LibraryBrowserModel.h"
#include "library/LibraryWindow.h"
#include "library/LibraryWorkspaceController.h"
#include "library/LibraryWorkspaceView.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace mirvel {

LibraryRootView::LibraryRootView(const AppEnvironment& environment,
                                           std::function<void()> openAssistantPanel, QWidget* parent)
    : LibraryRootView(environment.repository, environment.syncCoordinator, std::move(openAssistantPanel), parent) {}

LibraryRootView::LibraryRootView(std::shared_ptr<ScenarioCardRepository> repository,
                                           std::shared_ptr<SyncCoordinator> syncCoordinator,
                                           std::function<void()> openAssistantPanel, QWidget* parent)
    : QWidget(parent),
      model_(new LibraryBrowserModel(std::move(repository), std::move(syncCoordinator), this)),
      workspace_(new LibraryWorkspaceView(*model_, std::move(openAssistantPanel), isPinned_, [this] { togglePin(); }, this)) {
    setWindowTitle(QStringLiteral("Library"));
    resize(sizeHint());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(workspace_);
    connect(&workspace_->controller(), &LibraryWorkspaceController::closeApproved, this, [this] {
        const bool quit = std::exchange(isClosingForQuit_, false);
        close();
        if (quit) QCoreApplication::quit();
    });
    QCoreApplication::instance()->installEventFilter(this);
}

void LibraryRootView::togglePin() {
    isPinned_ = !isPinned_;
    workspace_->setPinned(isPinned_);
    if (hostingWindow_) applyLibraryWindowConfiguration(*hostingWindow_, isPinned_);
}

bool LibraryRootView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) reportWindowIfChanged();
    return handled;
}

void LibraryRootView::closeEvent(QCloseEvent* event) {
    if (workspace_->controller().requestClose()) {
        event->accept();
        return;
    }
    // The window stays to ask, in front (a quit may find it minimised); the answer decides
    // whether the quit that asked goes on.
    event->ignore();
    isClosingForQuit_ = isQuitting_;
    bringToFront(*this);
}

// The application's quit first closes its windows, within the delivery of one event: a close
// asked during it is part of the quit.
bool LibraryRootView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit && !isQuitting_) {
        isQuitting_ = true;
        QTimer::singleShot(0, this, [this] { isQuitting_ = false; });
    }
    return QWidget::eventFilter(watched, event);
}

// The content is in a window once it is shown; it may move into another window when it is
// placed elsewhere. A window it left keeps the level it had.
void LibraryRootView::reportWindowIfChanged() {
    QWidget* current = isVisible() ? window() : nullptr;
    if (current == hostingWindow_) return;
    windowDidChange(current);
}

void LibraryRootView::windowDidChange(QWidget* window) {
    hostingWindow_ = window;
    if (hostingWindow_) applyLibraryWindowConfiguration(*hostingWindow_, isPinned_);
}

}  // namespace mirvel
