/*
 * Keeps at most one Library window and builds it on demand; the window deletes itself when closed,
 * which clears the pointer, so each call checks it first.
 */
#include "shell/LibraryScene.h"

#include "kit/WindowStacking.h"
#include "library/LibraryBrowserModel.h"
#include "library/LibraryRootView.h"

namespace mirvel {

LibraryScene::LibraryScene(AppEnvironment environment, std::function<void()> openAssistantPanel)
    : environment_(std::move(environment)), openAssistantPanel_(std::move(openAssistantPanel)) {}

// Deletes a window that is still open; after a close the pointer is null and this does nothing.
LibraryScene::~LibraryScene() { delete window_; }

void LibraryScene::open() {
    if (!window_) {
        auto* root = new LibraryRootView(environment_, openAssistantPanel_);
        root->setAttribute(Qt::WA_DeleteOnClose);
        root->setWindowTitle(QStringLiteral("Library"));
        root->resize(root->sizeHint());
        window_ = root;
    }
    bringToFront(*window_);
}

// With no window open, the task finishes without storing anything.
QCoro::Task<void> LibraryScene::saveUnsavedNotes() {
    if (auto* root = qobject_cast<LibraryRootView*>(window_.data())) co_await root->model().saveUnsavedNotes();
}

void LibraryScene::storeUnsavedNotesAtExit() const {
    if (const auto* root = qobject_cast<const LibraryRootView*>(window_.data())) root->model().storeUnsavedNotesAtExit();
}

}  // namespace mirvel
