#include "core/ProducerRegistry.h"
#include "shell/MirvelApp.h"

#include <QApplication>

int main(int argc, char** argv) {
    mirvel::MirvelApp::prepareProcess();
    QApplication application(argc, argv);
    int status = 0;
    {
        mirvel::MirvelApp mirvel(application);
        status = QApplication::exec();
    }
    // A request still streaming hands its events to the application object: its producers end
    // while that object still exists.
    mirvel::ProducerRegistry::shared().stopAll(mirvel::ProducerRegistry::exitWait);
    return status;
}
