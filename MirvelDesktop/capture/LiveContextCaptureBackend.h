#pragma once

#include "capture/ClipboardSelectionCapture.h"
#include "capture/ContextCaptureBackend.h"
#include "capture/SelectionReplacement.h"

#include <memory>

namespace mirvel {

// The backend on the platform layer. Copies share one pasteboard turnstile, so overlapping
// captures and replacements take their turns with the user's pasteboard, and one monitor of
// the user's input, which knows the keys that each of them posts. Its asynchronous
// operations need it owned by a shared pointer: each keeps the backend alive until it ends,
// so the last service holding it may be released while a capture is suspended.
class LiveContextCaptureBackend final : public ContextCaptureBackend,
                                        public std::enable_shared_from_this<LiveContextCaptureBackend> {
public:
    explicit LiveContextCaptureBackend(CapturePlatform platform);

    CaptureReadiness captureReadiness() const override;
    CapturePermissionRequest requestCapturePermissions() const override;
    QCoro::Task<void> prepareForCapture() const override { return prepare(shared_from_this()); }
    std::optional<RunningApplication> resolveSourceApplication(
        const std::optional<RunningApplication>& application) const override;
    FocusedElementFacts focusedElementFacts(const RunningApplication& application) const override;
    std::optional<SelectionContext> captureAccessibilitySelection(const RunningApplication& application) const override;
    QCoro::Task<CopiedSelection> captureClipboardSelection(
        RunningApplication application, CancellationFlag cancellation = {},
        SelectionEditability knownEditability = SelectionEditability::unknown,
        const AccessibilityReadTimeBudget* readTime = nullptr) const override {
        return clipboardCapture(shared_from_this(), std::move(application), std::move(cancellation), knownEditability,
                                readTime);
    }
    QCoro::Task<std::optional<ContextCaptureError::Kind>> replaceSelection(
        std::string text, RunningApplication application, std::optional<std::string> capturedText = {}) const override {
        return replacement(shared_from_this(), std::move(text), std::move(application), std::move(capturedText));
    }
    AccessibilityReadTimeBudget limitAccessibilityReadTime(std::chrono::milliseconds total) const override {
        return {platform_.accessibility, total};
    }

private:
    using Self = std::shared_ptr<const LiveContextCaptureBackend>;

    static QCoro::Task<void> prepare(Self self);
    static QCoro::Task<CopiedSelection> clipboardCapture(Self self, RunningApplication application,
                                                         CancellationFlag cancellation,
                                                         SelectionEditability knownEditability,
                                                         const AccessibilityReadTimeBudget* readTime);
    static QCoro::Task<std::optional<ContextCaptureError::Kind>> replacement(Self self, std::string text,
                                                                             RunningApplication application,
                                                                             std::optional<std::string> capturedText);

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
    std::shared_ptr<UserInputMonitor> userInput_;
    ClipboardSelectionCapture clipboard_;
    SelectionReplacement replacement_;
};

}  // namespace mirvel
