/*
 * Describes Qt's screens and the pointer in the coordinates of ScreenSpace. Each query asks Qt
 * afresh and keeps nothing between calls, so a changed screen layout shows in the next answer. The
 * conversions all rest on the primary screen's lower edge.
 */
#include "platform/linux/QtScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace mirvel {
namespace {

DisplayScreen describe(const QScreen& screen, const ScreenSpace& space) {
    return {screen.name().toStdString(), space.fromWindowGeometry(screen.geometry()),
            space.fromWindowGeometry(screen.availableGeometry())};
}

}  // namespace

std::vector<DisplayScreen> QtScreens::screens() const {
    // Made once, so that the entries of one list share the same conversion.
    const ScreenSpace coordinates = space();
    std::vector<DisplayScreen> result;
    // The primary screen leads the list, as the placement rules expect of the first screen.
    if (const QScreen* primary = QGuiApplication::primaryScreen()) result.push_back(describe(*primary, coordinates));
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen()) result.push_back(describe(*screen, coordinates));
    }
    return result;
}

std::optional<DisplayScreen> QtScreens::mainScreen() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return std::nullopt;
    return describe(*primary, space());
}

ScreenPoint QtScreens::mouseLocation() const { return space().fromWindowPoint(QCursor::pos()); }

ScreenSpace QtScreens::space() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Top plus height, as QRect::bottom() is one less: a primary screen at y 0 and 1080 high gives
    // 1080, not 1079.
    return ScreenSpace(primary ? primary->geometry().y() + primary->geometry().height() : 0);
}

}  // namespace mirvel
