#pragma once

#include "capture/CapturePlatform.h"
#include "capture/ContextCaptureBackend.h"
#include "capture/ContextCaptureService.h"

#include <memory>

namespace mirvel {

// Owns the order of a capture's steps, the choice between the accessibility reading and the
// pasteboard copy, the re-reading of doubtful captures, and the log lines. Copies share the
// backend and are interchangeable.
class AccessibilityContextCaptureService final : public ContextCaptureService {
public:
    // On the platform's own backend.
    explicit AccessibilityContextCaptureService(const CapturePlatform& platform);
    AccessibilityContextCaptureService(std::shared_ptr<const ContextCaptureBackend> backend, Scheduler& scheduler, Log& log);

    CaptureReadiness captureReadiness() const override { return backend_->captureReadiness(); }
    CapturePermissionRequest requestCapturePermissions() const override { return backend_->requestCapturePermissions(); }
    QCoro::Task<SelectionContext> captureSelection(std::optional<RunningApplication> application,
                                                   CancellationFlag cancellation = {}) const override;
    QCoro::Task<void> replaceSelection(std::string text, std::optional<RunningApplication> application) const override;

private:
    struct ChosenCapture;

    QCoro::Task<ChosenCapture> chooseCapture(SelectionContext accessibilityCapture, RunningApplication application,
                                             std::string appName) const;
    QCoro::Task<std::optional<SelectionContext>> stabilizedContext(SelectionContext initial,
                                                                   RunningApplication application,
                                                                   CancellationFlag cancellation) const;
    Logger logger() const { return Logger(*log_, std::string(captureLogCategory)); }

    std::shared_ptr<const ContextCaptureBackend> backend_;
    Scheduler* scheduler_;
    Log* log_;
};

}  // namespace mirvel
