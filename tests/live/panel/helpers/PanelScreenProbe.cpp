// Places the assist panel as a hidden panel is placed, with the pointer at the given position,
// and prints the screen it chose, the frame it got and the screen the toolkit finds it on:
//   chosen NAME / frame X Y W H / on NAME
// Usage: mirvel_panel_screen_probe -display :N X Y
#include "floating/MirvelFloatingPanel.h"
#include "floating/PanelPlacement.h"
#include "floating/ScreenChoice.h"
#include "platform/linux/QtScreens.h"
#include "platform/linux/x11/X11WindowingSystem.h"
#include "platform/simulated/RecordingLog.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) return 2;
    const QPoint pointer(arguments.at(arguments.size() - 2).toInt(), arguments.last().toInt());

    QElapsedTimer timer;
    timer.start();
    QCursor::setPos(pointer);
    while (QCursor::pos() != pointer && timer.elapsed() < 5000) QCoreApplication::processEvents();

    mirvel::QtScreens screens;
    mirvel::RecordingLog log;
    mirvel::MirvelFloatingPanel panel(QSize(460, 900), false, mirvel::WindowFill::opaque,
                                      std::make_shared<mirvel::X11WindowingSystem>());
    const auto chosen = mirvel::screenUnderMouse(screens);
    mirvel::placePanel(panel, {460, 900}, screens, mirvel::Logger(log, "AssistPanel"));
    panel.orderFront(false);
    while (!(panel.windowHandle() && panel.windowHandle()->isExposed()) && timer.elapsed() < 10000) {
        QCoreApplication::processEvents();
    }

    const QRect frame = panel.frameGeometry();
    std::printf("chosen %s\nframe %d %d %d %d\non %s\n", chosen ? chosen->localizedName.c_str() : "none", frame.x(),
                frame.y(), frame.width(), frame.height(), qPrintable(panel.screen()->name()));
    return 0;
}
