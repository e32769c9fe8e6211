/*
 * Construction and a check both do no more than set the application's icon again.
 */
#include "environment/LiveSoftwareUpdateController.h"

#include "environment/ApplicationIcon.h"

namespace mirvel {

LiveSoftwareUpdateController::LiveSoftwareUpdateController() { setApplicationIcon(); }

void LiveSoftwareUpdateController::checkForUpdates() { setApplicationIcon(); }

}  // namespace mirvel
