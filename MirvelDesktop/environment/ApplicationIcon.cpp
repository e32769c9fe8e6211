/*
 * Chooses icons by trying compiled-in artwork first and falling back step by step to the icon
 * theme, then installs the choice as the application's window icon.
 */
#include "environment/ApplicationIcon.h"

#include "platform/BundleIdentity.h"

#include <QFile>
#include <QGuiApplication>

#include <array>

namespace mirvel {
namespace {

QIcon compiledInIcon(const char* path) {
    // A QIcon made from a file name is not null even when the file is missing, so without this
    // test the callers' loops would stop at their first path.
    if (!QFile::exists(QString::fromLatin1(path))) return {};
    return QIcon(QString::fromLatin1(path));
}

}  // namespace

QIcon applicationIconImage() {
    for (const char* path : std::array{":/app/MirvelAppIcon.svg", ":/artwork/AppLogo.svg", ":/artwork/AppLogo.png"}) {
        if (QIcon icon = compiledInIcon(path); !icon.isNull()) return icon;
    }
    if (QIcon current = QGuiApplication::windowIcon(); !current.isNull()) return current;
    return QIcon::fromTheme(QString::fromUtf8(bundleIdentifier.data(), static_cast<qsizetype>(bundleIdentifier.size())),
                            QIcon::fromTheme(QStringLiteral("application-x-executable")));
}

QIcon appLogoImage() {
    for (const char* path : std::array{":/artwork/AppLogo.svg", ":/artwork/AppLogo.png"}) {
        if (QIcon icon = compiledInIcon(path); !icon.isNull()) return icon;
    }
    return applicationIconImage();
}

void applyApplicationIcon(const QIcon& icon) {
    // Copies of a QIcon share its cacheKey, so handing back the current icon sets nothing.
    if (QGuiApplication::windowIcon().cacheKey() == icon.cacheKey()) return;
    QGuiApplication::setWindowIcon(icon);
}

void setApplicationIcon() { applyApplicationIcon(applicationIconImage()); }

}  // namespace mirvel
