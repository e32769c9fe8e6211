#pragma once

#include "capture/ClipboardSelectionCapture.h"
#include "capture/ContextCaptureBackend.h"
#include "capture/SelectionReplacement.h"

namespace mirvel {

// The backend on the platform layer. Copies share one pasteboard turnstile, so overlapping
// captures and replacements take their turns with the user's pasteboard.
class LiveContextCaptureBackend final : public ContextCaptureBackend {
public:
    explicit LiveContextCaptureBackend(CapturePlatform platform);

    CaptureReadiness captureReadiness() const override;
    CapturePermissionRequest requestCapturePermissions() const override;
    QCoro::Task<void> prepareForCapture() const override;
    std::optional<RunningApplication> resolveSourceApplication(
        const std::optional<RunningApplication>& application) const override;
    std::optional<SelectionContext> captureAccessibilitySelection(const RunningApplication& application) const override;
    QCoro::Task<std::optional<SelectionContext>> captureClipboardSelection(RunningApplication application) const override;
    QCoro::Task<bool> replaceSelection(std::string text, RunningApplication application) const override;

private:
    struct ModifierWait {
        std::int64_t pauses = 0;
        bool timedOut = false;
        bool operator==(const ModifierWait&) const = default;
    };
    // The pauses made while the shortcut's modifier keys were held, and whether it gave up.
    QCoro::Task<ModifierWait> waitForModifierRelease() const;
    bool isAnyModifierHeld() const;

    CapturePlatform platform_;
    std::shared_ptr<PasteboardTurnstile> turnstile_;
    ClipboardSelectionCapture clipboard_;
    SelectionReplacement replacement_;
};

}  // namespace mirvel
