#include "environment/LibraryWindowIdentifier.h"
#include "environment/SimulatedDesktopServices.h"
#include "shell/LibraryScene.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using testing::SimulatedDesktopServices;

MacAppEnvironment previewEnvironment() {
    return MacAppEnvironment::preview(SimulatedDesktopServices::make(std::make_shared<SimulatedDesktopServices>()));
}

TEST(LibraryScene, OpensOneLibraryWindowAndBuildsItAgainOnlyOnceItWasClosed) {
    int assistPresses = 0;
    LibraryScene scene(previewEnvironment(), [&] { ++assistPresses; });
    EXPECT_EQ(scene.window(), nullptr) << "nothing is built before the first opening";

    scene.open();
    QPointer<QWidget> first = scene.window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), "Library");
    EXPECT_EQ(first->objectName(), libraryWindowIdentifier) << "the reopen rule looks for this identifier";
    EXPECT_EQ(first->size(), QSize(1120, 760));

    scene.open();
    EXPECT_EQ(scene.window(), first) << "a second opening brings the same window forward";

    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first, nullptr) << "a closed Library window is gone";
    scene.open();
    ASSERT_NE(scene.window(), nullptr);
    EXPECT_TRUE(scene.window()->isVisible());
    EXPECT_EQ(assistPresses, 0);
}

}  // namespace
}  // namespace mirvel
