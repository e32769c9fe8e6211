// The tray icon of the real `mirvel` program: on a desktop whose tray comes up after Mirvel, as
// when Mirvel starts at login before the panel, and while the rest of the launch waits.
#include "LiveShellTest.h"

#include "../x11/LiveDesktop.h"

#include <QDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>

namespace mirvel::live {
namespace {

using testing::HelperProcess;

class Tray : public LiveShellTest {};

TEST_F(Tray, TheIconDocksInATrayThatComesUpAfterMirvel) {
    MirvelProcess& mirvel = startMirvel();
    ASSERT_TRUE(mirvel.waitForMessage("Finished application launch in "));
    HelperProcess tray(QStringLiteral(MIRVEL_FAKE_SYSTEM_TRAY), {});
    ASSERT_TRUE(tray.waitForLine("managing"));
    EXPECT_TRUE(tray.waitForLine("docked")) << "Mirvel's icon never came to the tray";
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

// Another program holds the card store, as a backup copying it would: the icon is in the tray
// before the store answers, and the launch goes on with the store once it is free.
TEST_F(Tray, TheIconIsInTheTrayWhileTheCardStoreIsStillHeld) {
    HelperProcess tray(QStringLiteral(MIRVEL_FAKE_SYSTEM_TRAY), {});
    ASSERT_TRUE(tray.waitForLine("managing"));
    const QDir folder(desktop_->environment().value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/mirvel"));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    sqlite3* store = nullptr;
    ASSERT_EQ(sqlite3_open(folder.filePath(QStringLiteral("MirvelAlphaV3.sqlite")).toUtf8().constData(), &store), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(store, "PRAGMA journal_mode = DELETE; BEGIN EXCLUSIVE; CREATE TABLE holder(x);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);

    MirvelProcess& mirvel = startMirvel();
    EXPECT_TRUE(tray.waitForLine("docked")) << "Mirvel's icon never came to the tray";
    // Until the store answers (or Mirvel gives up on it) the launch has not gone past it.
    EXPECT_EQ(mirvel.count("Could not build the live environment"), 0u) << "the icon waited for the store";
    sqlite3_exec(store, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(store);

    EXPECT_TRUE(mirvel.waitForMessage("Finished application launch in "));
    EXPECT_EQ(mirvel.count("Could not build the live environment"), 0u);
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

}  // namespace
}  // namespace mirvel::live
