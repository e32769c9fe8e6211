#pragma once

#include "environment/AppEnvironment.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace mirvel {

// The Library window as the application opens it: titled "Library", 1120 by 760 at first,
// showing the card library over the environment. Opening it again brings the open window to
// the front, restoring it if minimised; a closed window is gone, and the next opening builds a
// new one.
class LibraryScene {
public:
    // `openAssistantPanel` is the Library's assist button.
    LibraryScene(AppEnvironment environment, std::function<void()> openAssistantPanel);
    ~LibraryScene();
    LibraryScene(const LibraryScene&) = delete;
    LibraryScene& operator=(const LibraryScene&) = delete;

    void open();
    QWidget* window() const { return window_; }
    // Stores the notes still being written in the open window as they stand. A termination
    // asked by the system (a logout, a newer copy) leaves nobody to answer the close question,
    // and what was typed is worth more than what was stored before.
    QCoro::Task<void> saveUnsavedNotes();
    // Writes those notes into the card store and nothing else, the window left as it is: for
    // the end of the process, when nothing will be drawn again. Throws what the store throws.
    void storeUnsavedNotesAtExit() const;

private:
    AppEnvironment environment_;
    std::function<void()> openAssistantPanel_;
    QPointer<QWidget> window_;
};

}  // namespace mirvel
