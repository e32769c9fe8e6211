#include "capture/AccessibilityContextCaptureService.h"

#include "capture/AccessibilityReadTime.h"
#include "capture/ClipboardSelectionTextReader.h"
#include "capture/ContextCaptureError.h"
#include "capture/ElapsedTime.h"
#include "capture/LiveContextCaptureBackend.h"
#include "capture/PageHints.h"
#include "capture/SelectionStabilization.h"
#include "capture/SelectionTextRules.h"
#include "core/ListLabels.h"

namespace mirvel {
namespace {

using namespace std::chrono_literals;

constexpr auto pauseBeforeRecapture = 80ms;
constexpr std::int64_t recaptureLimit = 2;

std::string roleText(const SelectionContext& context) {
    return context.focusedElementRole ? context.focusedElementRole->str() : "none";
}

std::string editabilityText(const SelectionContext& context) { return std::string(enumName(context.editability)); }

std::optional<SelectionContext> sanitized(const std::optional<SelectionContext>& context) {
    if (!context) return std::nullopt;
    return selection_stabilization::sanitizedContext(*context);
}

// A one-line read-only selection in a browser, or one that looks like a flattened list, may
// have lost the line breaks the page shows.
bool isSuspicious(const SelectionContext& capture) {
    if (selection_text::looksLayoutFlattened(capture.selectedText.str())) return true;
    const std::optional<std::string> appName =
        capture.sourceAppHint ? std::optional<std::string>(capture.sourceAppHint->str()) : std::nullopt;
    return capture.selectedText.str().find('\n') == std::string::npos &&
           capture.editability == SelectionEditability::readOnly && page_hints::isBrowser(appName, std::nullopt);
}

// The reading with what a copy of the selection, the application's own word for it, tells: the
// white space at its ends, and its text where `takesText` says so. What the reading tells of the
// element (its editability, its role, how its document pastes) stays.
SelectionContext confirmedBy(SelectionContext reading, const SelectionContext& copy, bool takesText) {
    if (takesText) {
        reading.selectedText = copy.selectedText;
        reading.selectionLength = copy.selectionLength;
        reading.languageMix = copy.languageMix;
    }
    reading.selectionEdges.leading = copy.selectionEdges.leading;
    reading.selectionEdges.trailing = copy.selectionEdges.trailing;
    reading.unconfirmed = false;
    return reading;
}

// A word processor's copy without the labels it prints before its list paragraphs, which the
// document holds as no text of theirs: put back, they would stand beside the labels the list
// still draws.
SelectionContext withoutListLabels(const SelectionContext& copy) {
    const auto& edges = copy.selectionEdges;
    const std::string copied = edges.leading + copy.selectedText.str() + edges.trailing;
    SelectionContext unlabelled = copy;
    unlabelled.selectedText = list_labels::withoutIndentedLabels(copied);
    unlabelled.selectionEdges = SelectionEdges{};
    return selection_stabilization::sanitizedContext(unlabelled).value_or(copy);
}

}  // namespace

struct AccessibilityContextCaptureService::ChosenCapture {
    SelectionContext context;
    std::string path;
};

AccessibilityContextCaptureService::AccessibilityContextCaptureService(const CapturePlatform& platform)
    : AccessibilityContextCaptureService(std::make_shared<LiveContextCaptureBackend>(platform), platform.scheduler, platform.log) {}

AccessibilityContextCaptureService::AccessibilityContextCaptureService(std::shared_ptr<const ContextCaptureBackend> backend,
                                                                       Scheduler& scheduler, Log& log)
    : backend_(std::move(backend)), scheduler_(&scheduler), log_(&log) {}

QCoro::Task<SelectionContext> AccessibilityContextCaptureService::captureSelection(
    AccessibilityContextCaptureService self, std::optional<RunningApplication> requested, CancellationFlag cancellation) {
    const ElapsedTime elapsed(*self.scheduler_);
    co_await self.backend_->prepareForCapture();
    // Opened once the shortcut's keys are let go: the reads made while it waits are another's.
    const auto readBudget = self.backend_->limitAccessibilityReadTime(accessibilityReadTime);
    if (cancellation.isCancelled()) {
        self.logger().debug("Stopped selection capture because a newer shortcut press overtook it.");
        throw ContextCaptureError(ContextCaptureError::Kind::missingSelection);
    }

    const auto application = self.backend_->resolveSourceApplication(requested);
    if (!application) {
        self.logger().error("Failed to resolve a source application after " + elapsed.text() + " ms.");
        throw ContextCaptureError(ContextCaptureError::Kind::missingFrontmostApp);
    }
    const std::string appName = application->localizedName.value_or("Unknown");
    // Read before the selection, which may use up the read time of a slow application.
    const auto focus = self.backend_->focusedElementFacts(*application);

    std::optional<ChosenCapture> current;
    if (auto accessibilityCapture = sanitized(self.backend_->captureAccessibilitySelection(*application))) {
        current = co_await self.chooseCapture(std::move(*accessibilityCapture), *application, appName, cancellation,
                                              focus, readBudget);
    } else {
        self.logger().debug("Accessibility capture was unavailable for " + appName + "; trying clipboard fallback.");
        const auto copy =
            co_await self.backend_->captureClipboardSelection(*application, cancellation, focus.editability, &readBudget);
        auto fallback = sanitized(copy.context);
        if (!fallback && copy.clipboardNotSaved) {
            self.logger().error("Failed to capture a selection from " + appName + " after " + elapsed.text() +
                                " ms because the clipboard could not be saved.");
            throw ContextCaptureError(copy.clipboardTooLarge
                                          ? ContextCaptureError::Kind::selectionNotCopiedClipboardTooLarge
                                          : ContextCaptureError::Kind::selectionNotCopied);
        }
        if (!fallback) {
            // Nothing selected is how the learning peek is asked for, no fault.
            self.logger().info("Failed to capture a selection from " + appName + " after " + elapsed.text() + " ms.");
            throw ContextCaptureError(ContextCaptureError::Kind::missingSelection);
        }
        current = ChosenCapture{focus.inWordProcessorDocument ? withoutListLabels(*fallback) : std::move(*fallback),
                                "clipboard fallback"};
    }

    auto stabilized = co_await self.stabilizedContext(current->context, *application, cancellation, readBudget);
    SelectionContext result = stabilized ? std::move(*stabilized) : std::move(current->context);
    // How the source pastes is known from its accessibility tree, whichever way the selection came.
    result.selectionEdges.pasteDropsFinalLineBreak =
        result.selectionEdges.pasteDropsFinalLineBreak || focus.inWordProcessorDocument;
    if (result.unconfirmed) {
        self.logger().debug("No copy confirmed the selection from " + appName +
                            " as a whole; a rewrite will not be pasted over it.");
    }
    self.logger().info("Captured selection through " + current->path + " from " + appName + " in " + elapsed.text() +
                       " ms. Editability: " + editabilityText(result) + ". Role: " + roleText(result) + ".");
    co_return result;
}

QCoro::Task<AccessibilityContextCaptureService::ChosenCapture> AccessibilityContextCaptureService::chooseCapture(
    SelectionContext accessibilityCapture, RunningApplication application, std::string appName,
    CancellationFlag cancellation, FocusedElementFacts focus, const AccessibilityReadTimeBudget& readTime) const {
    const bool unconfirmed = accessibilityCapture.unconfirmed;
    if (!unconfirmed && !isSuspicious(accessibilityCapture))
        co_return ChosenCapture{std::move(accessibilityCapture), "Accessibility"};

    logger().debug("Accessibility selection from " + appName +
                   (unconfirmed ? " may not hold all of the selection" : " looked layout-flattened") +
                   "; validating against clipboard fallback.");
    const auto copied = sanitized((co_await backend_->captureClipboardSelection(
                                       application, std::move(cancellation), SelectionEditability::unknown, &readTime))
                                      .context);
    if (!copied)
        co_return ChosenCapture{std::move(accessibilityCapture), unconfirmed ? "Accessibility, unconfirmed" : "Accessibility"};
    const bool wordProcessor =
        focus.inWordProcessorDocument || accessibilityCapture.selectionEdges.pasteDropsFinalLineBreak;
    const SelectionContext copy = wordProcessor ? withoutListLabels(*copied) : *copied;
    const std::string& accessibilityText = accessibilityCapture.selectedText.str();
    const auto keepsMoreLayout = [&](const SelectionContext& candidate) {
        return ClipboardSelectionTextReader::layoutScore(accessibilityText) <
               ClipboardSelectionTextReader::layoutScore(candidate.selectedText.str());
    };
    if (unconfirmed) {
        // Where the copy holds the same text, the reading was whole: the copy shows the line
        // breaks at its ends that the paragraphs do not. A label that the copy printed and the
        // reading left out may be one its author typed.
        for (const SelectionContext* same : {&copy, &*copied}) {
            if (!ClipboardSelectionTextReader::hasSameText(same->selectedText.str(), accessibilityText)) continue;
            if (keepsMoreLayout(*same))
                co_return ChosenCapture{confirmedBy(std::move(accessibilityCapture), *same, true),
                                        "clipboard layout recovery"};
            co_return ChosenCapture{confirmedBy(std::move(accessibilityCapture), *same, false),
                                    "Accessibility with the copy's edges"};
        }
        co_return ChosenCapture{confirmedBy(std::move(accessibilityCapture), copy, true), "clipboard confirmation"};
    }
    // Some applications let the accessibility interface see only one paragraph of a selection
    // across several; the copy then holds the rest of it.
    const bool holdsMoreOfTheSelection =
        ClipboardSelectionTextReader::isProperPartOf(accessibilityText, copy.selectedText.str());
    const bool sameText = ClipboardSelectionTextReader::hasSameText(copy.selectedText.str(), accessibilityText);
    if ((sameText && keepsMoreLayout(copy)) || holdsMoreOfTheSelection)
        co_return ChosenCapture{confirmedBy(std::move(accessibilityCapture), copy, true), "clipboard layout recovery"};
    co_return ChosenCapture{std::move(accessibilityCapture), "Accessibility"};
}

QCoro::Task<std::optional<SelectionContext>> AccessibilityContextCaptureService::stabilizedContext(
    SelectionContext initial, RunningApplication application, CancellationFlag cancellation,
    const AccessibilityReadTimeBudget& readTime) const {
    if (!selection_stabilization::shouldStabilize(initial)) co_return std::nullopt;
    for (std::int64_t retry = 1; retry <= recaptureLimit; ++retry) {
        {
            const AccessibilityReadTimeBudget::Aside pausing(&readTime);
            co_await scheduler_->sleep(pauseBeforeRecapture);
        }
        if (cancellation.isCancelled()) co_return std::nullopt;
        const auto recapture = sanitized(backend_->captureAccessibilitySelection(application));
        if (!recapture) continue;
        if (!ClipboardSelectionTextReader::hasSameText(recapture->selectedText.str(), initial.selectedText.str())) {
            logger().info("Stopped selection stabilization after " + std::to_string(retry) +
                          " retries because the selection changed.");
            co_return std::nullopt;
        }
        if (!selection_stabilization::prefersRecapture(*recapture, initial)) continue;
        logger().info("Stabilized selection after " + std::to_string(retry) +
                      " retries. Initial editability: " + editabilityText(initial) + ". Initial role: " +
                      roleText(initial) + ". Resolved editability: " + editabilityText(*recapture) +
                      ". Resolved role: " + roleText(*recapture) + ".");
        co_return selection_stabilization::mergedContext(initial, *recapture);
    }
    logger().info("Selection stabilization exhausted " + std::to_string(recaptureLimit) +
                  " retries; keeping the original capture.");
    co_return std::nullopt;
}

QCoro::Task<void> AccessibilityContextCaptureService::replaceSelection(AccessibilityContextCaptureService self,
                                                                      std::string text,
                                                                      std::optional<RunningApplication> requested,
                                                                      std::optional<SelectionContext> captured) {
    const ElapsedTime elapsed(*self.scheduler_);
    // The replacement bounds its own reads, and only until its paste is made: a budget held
    // through the wait for the application to take the text would bound another capture's.
    const auto application = [&] {
        const auto readBudget = self.backend_->limitAccessibilityReadTime(accessibilityReadTime);
        return self.backend_->resolveSourceApplication(requested);
    }();
    if (!application) {
        self.logger().error("Failed to resolve a source application for replacement after " + elapsed.text() + " ms.");
        throw ContextCaptureError(ContextCaptureError::Kind::missingFrontmostApp);
    }
    const std::string appName = application->localizedName.value_or("Unknown");
    const auto failed = [&](ContextCaptureError::Kind why) {
        self.logger().error("Failed to replace the selection in " + appName + " after " + elapsed.text() + " ms.");
        return ContextCaptureError(why);
    };
    // The selection may hold text that the rewrite was never made from: a paste would lose it.
    if (captured && captured->unconfirmed) {
        self.logger().debug("Skipping selection replacement because the selection was never confirmed whole.");
        throw failed(ContextCaptureError::Kind::selectionNotConfirmed);
    }
    std::optional<std::string> capturedText;
    if (captured) capturedText = captured->selectedText.str();
    if (const auto failure = co_await self.backend_->replaceSelection(std::move(text), *application, std::move(capturedText)))
        throw failed(*failure);
    self.logger().info("Replaced the selection in " + appName + " in " + elapsed.text() + " ms.");
}

}  // namespace mirvel
