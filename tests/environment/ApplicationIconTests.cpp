#include "environment/ApplicationIcon.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(ApplicationIcon, MirvelsOwnArtworkBecomesTheIconOfEveryWindowOnceAndStays) {
    const QIcon icon = applicationIconImage();
    ASSERT_FALSE(icon.isNull());
    // Our artwork, drawn from the compiled-in vector file, not a theme's generic icon.
    EXPECT_EQ(icon.pixmap(64, 64).toImage(), QIcon(QStringLiteral(":/app/MirvelAppIcon.svg")).pixmap(64, 64).toImage());

    applyApplicationIcon(icon);
    const qint64 applied = QGuiApplication::windowIcon().cacheKey();
    EXPECT_EQ(applied, icon.cacheKey());
    applyApplicationIcon(icon);
    EXPECT_EQ(QGuiApplication::windowIcon().cacheKey(), applied);
}

}  // namespace
}  // namespace mirvel
