// The baseline of the start-up benchmark: the least a Qt Widgets program with one tray icon
// does. It prints "started" once its event loop runs, as Mirvel logs the end of its launch.
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    QPixmap picture(32, 32);
    picture.fill(Qt::darkBlue);
    QMenu menu;
    menu.addAction(QStringLiteral("Quit"), &application, &QApplication::quit);
    QSystemTrayIcon tray{QIcon(picture)};
    tray.setContextMenu(&menu);
    tray.show();
    QTimer::singleShot(0, [] {
        std::puts("started");
        std::fflush(stdout);
    });
    return application.exec();
}
