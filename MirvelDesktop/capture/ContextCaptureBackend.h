#pragma once

#include "capture/CapturePermissionRequest.h"
#include "capture/CaptureReadiness.h"
#include "capture/ContextCaptureError.h"
#include "capture/CopiedSelection.h"
#include "capture/FocusedElementFacts.h"
#include "model/SelectionContext.h"
#include "platform/AccessibilityReadTimeBudget.h"
#include "platform/Workspace.h"
#include "runtime/CancellationFlag.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>

namespace mirvel {

// The platform steps of a capture or a replacement, one operation each. None throws: a step
// that fails reports nothing, false or why, and the service decides what follows. The asynchronous
// ones run on the main thread and suspend only in their timed pauses and while a copied rich
// text is imported elsewhere.
class ContextCaptureBackend {
public:
    virtual ~ContextCaptureBackend() = default;

    virtual CaptureReadiness captureReadiness() const = 0;
    virtual CapturePermissionRequest requestCapturePermissions() const = 0;
    // Returns once the shortcut's modifier keys are released (or the wait timed out) and a
    // short settling pause has passed.
    virtual QCoro::Task<void> prepareForCapture() const = 0;
    virtual std::optional<RunningApplication> resolveSourceApplication(
        const std::optional<RunningApplication>& application) const = 0;
    // What the element that holds the application's focus and its ancestors tell; nothing known
    // when they tell nothing.
    virtual FocusedElementFacts focusedElementFacts(const RunningApplication& application) const = 0;
    virtual std::optional<SelectionContext> captureAccessibilitySelection(const RunningApplication& application) const = 0;
    // Gives up before it touches the pasteboard once the flag is set. The known editability is
    // kept where the copy's own reads of the focused element cannot tell it. The read time of
    // the capture it serves, when given, is set aside while the copy waits.
    virtual QCoro::Task<CopiedSelection> captureClipboardSelection(
        RunningApplication application, CancellationFlag cancellation = {},
        SelectionEditability knownEditability = SelectionEditability::unknown,
        const AccessibilityReadTimeBudget* readTime = nullptr) const = 0;
    // Nothing when the paste was made and the application fetched the text; otherwise why not.
    // Nothing is pasted where the selection no longer reads as the captured text.
    virtual QCoro::Task<std::optional<ContextCaptureError::Kind>> replaceSelection(
        std::string text, RunningApplication application, std::optional<std::string> capturedText = {}) const = 0;

    // Bounds the time that the accessibility reads of the operations that follow may take
    // together, for as long as the returned budget lives; the pauses do not count.
    virtual AccessibilityReadTimeBudget limitAccessibilityReadTime(std::chrono::milliseconds total) const = 0;
};

}  // namespace mirvel
