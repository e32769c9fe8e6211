/*
 * Drives a LibraryScene over simulated desktop services to pin how long its window lives and where
 * unsaved notes end up. One test follows a window from before the first opening through a second
 * opening, a close and a rebuild. The other writes a note draft through the window's model, saves
 * it through the scene and reads it back from the repository, which scene and test share through
 * the preview environment.
 */
#include "environment/LibraryWindowIdentifier.h"
#include "environment/SimulatedDesktopServices.h"
#include "library/LibraryBrowserModel.h"
#include "library/LibraryRootView.h"
#include "shell/LibraryScene.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QPointer>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using testing::SimulatedDesktopServices;

AppEnvironment previewEnvironment() {
    return AppEnvironment::preview(SimulatedDesktopServices::make(std::make_shared<SimulatedDesktopServices>()));
}

TEST(LibraryScene, OpensOneLibraryWindowAndBuildsItAgainOnlyOnceItWasClosed) {
    int assistPresses = 0;
    LibraryScene scene(previewEnvironment(), [&] { ++assistPresses; });
    EXPECT_EQ(scene.window(), nullptr) << "nothing is built before the first opening";

    scene.open();
    // A QPointer turns null when its widget is destroyed, so the later check never compares a
    // dangling address.
    QPointer<QWidget> first = scene.window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), "Library");
    EXPECT_EQ(first->objectName(), libraryWindowIdentifier) << "the reopen rule looks for this identifier";
    EXPECT_EQ(first->size(), QSize(1120, 760));

    scene.open();
    EXPECT_EQ(scene.window(), first) << "a second opening brings the same window forward";

    first->close();
    // Closing only schedules the deletion. No event loop runs here, so the deferred delete is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first, nullptr) << "a closed Library window is gone";
    scene.open();
    ASSERT_NE(scene.window(), nullptr);
    EXPECT_TRUE(scene.window()->isVisible());
    EXPECT_EQ(assistPresses, 0);
}

TEST(LibraryScene, SavesTheNotesBeingWrittenWithoutAskingAndWithoutAnOpenWindow) {
    const AppEnvironment environment = previewEnvironment();
    ScenarioCard card;
    card.id = Uuid::random();
    card.headlinePhrase = "circle back";
    environment.repository->save(card);
    LibraryScene scene(environment, [] {});
    // No window, and so no model, exists yet: the save must still complete.
    QCoro::waitFor(scene.saveUnsavedNotes());

    scene.open();
    auto& model = qobject_cast<LibraryRootView*>(scene.window())->model();
    // The card went straight into the repository, so the model loads it before a draft is opened
    // on it.
    QCoro::waitFor(model.reload());
    model.openNoteDraft(card.id);
    model.setNoteDraft(card.id, "Say it at the end of a meeting.");
    QCoro::waitFor(scene.saveUnsavedNotes());

    const auto stored = environment.repository->card(card.id);
    ASSERT_TRUE(stored && stored->userNote);
    EXPECT_EQ(*stored->userNote, "Say it at the end of a meeting.");
    EXPECT_TRUE(model.cardsWithUnsavedNotes().empty());
    EXPECT_TRUE(scene.window()->isVisible()) << "nothing was asked, and the window stays until the application ends";
}

}  // namespace
}  // namespace mirvel
