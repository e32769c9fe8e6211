/*
 * Runs the application; the inner block destroys mirvel before the QApplication it was given.
 */
#include "shell/MirvelMacApp.h"

#include <QApplication>

int main(int argc, char** argv) {
    mirvel::MirvelMacApp::prepareProcess();
    QApplication application(argc, argv);
    int status = 0;
    {
        mirvel::MirvelMacApp mirvel(application);
        status = QApplication::exec();
    }
    return status;
}
