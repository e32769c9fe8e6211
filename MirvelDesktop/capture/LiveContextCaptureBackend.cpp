/*
 * Carries out the steps of a capture or replacement on the live platform: it checks trust, waits
 * for the shortcut's keys to be released, finds the source application and reads its selection.
 * Accessibility reads happen here through short-lived readers, while copying and pasting are
 * passed on to clipboard_ and replacement_. Those two share one turnstile and one input monitor.
 * Without trust, the accessibility reads give an empty result instead of an error.
 */
#include "capture/LiveContextCaptureBackend.h"

#include "capture/AccessibilitySelectionReader.h"
#include "capture/BrowserPageMetadataReader.h"
#include "capture/EditabilityInference.h"
#include "capture/ElapsedTime.h"
#include "capture/PageHints.h"
#include "capture/SelectionStabilization.h"

#include <array>

namespace mirvel {
namespace {

using namespace std::chrono_literals;

constexpr auto modifierPollInterval = 35ms;
// Twelve pauses of 35 ms make 420 ms, so with the settling pause a capture is held back for about
// half a second at most, apart from scheduling delays.
constexpr std::int64_t modifierPauseLimit = 12;
constexpr auto settlingPause = 80ms;

std::optional<SelectionContext> accessibilitySelection(const CapturePlatform& platform,
                                                      const RunningApplication& application) {
    if (!platform.trust.isProcessTrusted()) return std::nullopt;
    const AccessibilitySelectionReader reader(platform.accessibility);
    // One walk around the focus serves the page hint and the selection.
    const element_reads::FocusNeighbourhood focus(reader.focusedElements(application));
    const auto pageHint = BrowserPageMetadataReader(platform.accessibility).pageHint(application, focus);
    const bool sourceIsBrowser = page_hints::isBrowser(application.localizedName, application.bundleIdentifier);
    return reader.readAccessibilitySelection(focus, application.localizedName, pageHint, sourceIsBrowser);
}

// The selection as a capture would clean it, to compare with the captured text.
std::optional<std::string> currentSelectedText(const CapturePlatform& platform, const RunningApplication& application) {
    const auto selection = accessibilitySelection(platform, application);
    if (!selection) return std::nullopt;
    // The captured text went through the same cleaning, so comparing the raw selection could
    // report a change where only the clean-up differs. A selection that cleaning rejects counts as
    // none.
    const auto cleaned = selection_stabilization::sanitizedContext(*selection);
    if (!cleaned) return std::nullopt;
    return cleaned->selectedText.str();
}

// Left and right keys have their own key codes, so both of each pair are polled; otherwise a
// shortcut held with the right-hand key would look released.
constexpr std::array<std::uint16_t, 8> modifierKeys{
    virtual_key::command, virtual_key::rightCommand, virtual_key::shift,   virtual_key::rightShift,
    virtual_key::option,  virtual_key::rightOption,  virtual_key::control, virtual_key::rightControl,
};

}  // namespace

// clipboard_ and replacement_ take turnstile_ and userInput_, so the class must declare those two
// first, as members are built in the order of their declaration. The callback captures the
// platform by value and not this, so it does not depend on the backend's address. It lets
// replacement_ read the current selection afresh.
LiveContextCaptureBackend::LiveContextCaptureBackend(CapturePlatform platform)
    : platform_(platform),
      turnstile_(PasteboardTurnstile::make()),
      userInput_(std::make_shared<UserInputMonitor>(platform.eventMonitors)),
      clipboard_(platform, turnstile_, userInput_),
      replacement_(platform, turnstile_, userInput_,
                   [platform](const RunningApplication& application) { return currentSelectedText(platform, application); }) {}

CaptureReadiness LiveContextCaptureBackend::captureReadiness() const {
    return platform_.trust.isProcessTrusted() ? CaptureReadiness::ready : CaptureReadiness::needsAccessibilityPermission;
}

CapturePermissionRequest LiveContextCaptureBackend::requestCapturePermissions() const {
    if (platform_.trust.isProcessTrusted()) return {{}, false};
    // Trust is read again after the request, so a grant that already shows is reported without an
    // error. The second value of the result is false only where no prompt was needed.
    platform_.trust.requestTrustWithPrompt();
    if (platform_.trust.isProcessTrusted()) return {{}, true};
    return {{ContextCaptureError::Kind::accessibilityPermissionDenied}, true};
}

bool LiveContextCaptureBackend::isAnyModifierHeld() const {
    for (const auto key : modifierKeys) {
        if (platform_.keyboard.isKeyDown(key)) return true;
    }
    return false;
}

QCoro::Task<LiveContextCaptureBackend::ModifierWait> LiveContextCaptureBackend::waitForModifierRelease() const {
    if (!isAnyModifierHeld()) co_return ModifierWait{0, false};
    for (std::int64_t pauses = 1;; ++pauses) {
        co_await platform_.scheduler.sleep(modifierPollInterval);
        // The limit is tested before the keys are read again, so the twelfth pause reports a
        // timeout even if the keys were released during it.
        if (pauses == modifierPauseLimit) co_return ModifierWait{pauses, true};
        if (!isAnyModifierHeld()) co_return ModifierWait{pauses, false};
    }
}

// The settling pause follows the wait in either case, released or timed out. The clock starts
// before both, so the logged time includes the 80 ms. Members are reached through self, which
// stays in the coroutine's frame across the pauses.
QCoro::Task<void> LiveContextCaptureBackend::prepare(Self self) {
    const CapturePlatform& platform = self->platform_;
    const ElapsedTime elapsed(platform.scheduler);
    const auto wait = co_await self->waitForModifierRelease();
    co_await platform.scheduler.sleep(settlingPause);
    Logger(platform.log, std::string(captureLogCategory))
        .debug("Prepared selection capture in " + elapsed.text() + " ms. Modifier wait polls: " +
               std::to_string(wait.pauses) + ". Modifier wait timed out: " + std::string(boolText(wait.timedOut)) + ".");
}

std::optional<RunningApplication> LiveContextCaptureBackend::resolveSourceApplication(
    const std::optional<RunningApplication>& application) const {
    const pid_t ownProcess = platform_.workspace.ownProcessIdentifier();
    // Mirvel's own window can be in front when the shortcut fires (the user clicked into the
    // panel, or a window manager handed it the keyboard): a copy from it or a paste into it would
    // only move Mirvel's own text around, so the source is looked for as when none was given.
    if (application && application->processIdentifier != ownProcess) return application;
    // The application that holds the system-wide focus is tried first. Any gap on the way, such as
    // no trust, no focused element, no process or Mirvel itself, falls through to the frontmost
    // application.
    if (platform_.trust.isProcessTrusted()) {
        if (const auto systemWide = platform_.accessibility.systemWideElement()) {
            if (const auto focused = element_reads::elementAttribute(ax::focusedApplication, *systemWide)) {
                if (const auto processIdentifier = focused->processIdentifier()) {
                    auto running = platform_.workspace.runningApplication(*processIdentifier);
                    if (running && running->processIdentifier != ownProcess) return running;
                }
            }
        }
    }
    auto frontmost = platform_.workspace.frontmostApplication();
    // Mirvel is refused here too, so the caller gets nothing rather than Mirvel's own window as
    // the source.
    if (!frontmost || frontmost->processIdentifier == ownProcess) return std::nullopt;
    return frontmost;
}

FocusedElementFacts LiveContextCaptureBackend::focusedElementFacts(const RunningApplication& application) const {
    if (!platform_.trust.isProcessTrusted()) return {};
    const auto focused = AccessibilitySelectionReader(platform_.accessibility).focusedElements(application);
    if (focused.empty()) return {};
    // Only the first focused element is judged, and both facts come from it.
    return {.editability = inferEditability(focused.front()),
            .inWordProcessorDocument = element_reads::isInOrAroundADocumentOfParagraphs(focused.front())};
}

std::optional<SelectionContext> LiveContextCaptureBackend::captureAccessibilitySelection(
    const RunningApplication& application) const {
    return accessibilitySelection(platform_, application);
}

// The application and the flag are taken by value, so they live in the coroutine's frame while it
// is suspended. readTime is a plain pointer, so the caller must keep the budget alive until the
// task ends.
QCoro::Task<CopiedSelection> LiveContextCaptureBackend::clipboardCapture(
    Self self, RunningApplication application, CancellationFlag cancellation, SelectionEditability knownEditability,
    const AccessibilityReadTimeBudget* readTime) {
    co_return co_await self->clipboard_.capture(std::move(application), std::move(cancellation), knownEditability,
                                                readTime);
}

QCoro::Task<std::optional<ContextCaptureError::Kind>> LiveContextCaptureBackend::replacement(
    Self self, std::string text, RunningApplication application, std::optional<std::string> capturedText) {
    // The result is passed on unchanged: nothing means the paste was made and taken, and a kind
    // says why not.
    co_return co_await self->replacement_.replace(std::move(text), std::move(application), std::move(capturedText));
}

}  // namespace mirvel
