#pragma once

#include "capture/CapturePermissionRequest.h"
#include "capture/CaptureReadiness.h"
#include "model/SelectionContext.h"
#include "platform/Workspace.h"
#include "runtime/CancellationFlag.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>

namespace mirvel {

// The only door to the text the user has selected in another application. Every operation
// runs on the main thread; the asynchronous ones suspend only in timed pauses and while a
// copied rich text is imported elsewhere.
class ContextCaptureService {
public:
    virtual ~ContextCaptureService() = default;

    virtual CaptureReadiness captureReadiness() const = 0;
    virtual CapturePermissionRequest requestCapturePermissions() const = 0;
    // The selection of the application (the frontmost one when none is given); throws
    // ContextCaptureError (missingFrontmostApp, missingSelection). Once the flag is set (a newer
    // press overtook this one) nothing more is read and nothing is copied.
    virtual QCoro::Task<SelectionContext> captureSelection(std::optional<RunningApplication> application,
                                                           CancellationFlag cancellation = {}) const = 0;
    // Pastes the text over the application's selection, in the window it was captured in, when
    // that selection still reads as the captured one, and only over a capture confirmed to hold
    // the whole selection; throws ContextCaptureError (missingFrontmostApp, replacementFailed, or
    // why the paste was not made or not taken).
    virtual QCoro::Task<void> replaceSelection(std::string text, std::optional<RunningApplication> application,
                                               std::optional<SelectionContext> captured = {}) const = 0;
};

}  // namespace mirvel
