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
    // Each operation runs on its own copy of the service, so a copy may be released while one
    // of its captures or replacements is suspended.
    QCoro::Task<SelectionContext> captureSelection(std::optional<RunningApplication> application,
                                                   CancellationFlag cancellation = {}) const override {
        return captureSelection(*this, std::move(application), std::move(cancellation));
    }
    QCoro::Task<void> replaceSelection(std::string text, std::optional<RunningApplication> application,
                                       std::optional<SelectionContext> captured = {}) const override {
        return replaceSelection(*this, std::move(text), std::move(application), std::move(captured));
    }

private:
    struct ChosenCapture;

    static QCoro::Task<SelectionContext> captureSelection(AccessibilityContextCaptureService self,
                                                          std::optional<RunningApplication> application,
                                                          CancellationFlag cancellation);
    static QCoro::Task<void> replaceSelection(AccessibilityContextCaptureService self, std::string text,
                                              std::optional<RunningApplication> application,
                                              std::optional<SelectionContext> captured);

    // The accessibility reading, unless a copy of the selection tells better: where the reading
    // cannot show that it is the whole selection, or looks as if it lost its layout. The
    // capture's read time is set aside while it waits: for a copy, between its recaptures.
    QCoro::Task<ChosenCapture> chooseCapture(SelectionContext accessibilityCapture, RunningApplication application,
                                             std::string appName, CancellationFlag cancellation,
                                             FocusedElementFacts focus,
                                             const AccessibilityReadTimeBudget& readTime) const;

    QCoro::Task<std::optional<SelectionContext>> stabilizedContext(SelectionContext initial,
                                                                   RunningApplication application,
                                                                   CancellationFlag cancellation,
                                                                   const AccessibilityReadTimeBudget& readTime) const;
    Logger logger() const { return Logger(*log_, std::string(captureLogCategory)); }

    std::shared_ptr<const ContextCaptureBackend> backend_;
    Scheduler* scheduler_;
    Log* log_;
};

}  // namespace mirvel
