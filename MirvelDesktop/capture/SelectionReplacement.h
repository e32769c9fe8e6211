#pragma once

#include "capture/CapturePlatform.h"
#include "capture/ContextCaptureError.h"
#include "capture/PasteboardTurnstile.h"
#include "capture/UserInputMonitor.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mirvel {

// Puts a text in place of another application's selection: the text goes on the pasteboard,
// the application's window comes to the front, Command+V is posted, and the user's own
// pasteboard contents come back once the application has taken the text (or plainly never
// will), unless someone else has written there meanwhile. Nothing is pasted where the
// selection has visibly changed since it was captured. The keys it posts go through the monitor
// that every copy and paste shares, so that no watch takes them for the user's.
class SelectionReplacement {
public:
    // The application's selected text as its accessibility tree shows it now, when it shows one.
    using SelectionRead = std::function<std::optional<std::string>(const RunningApplication&)>;

    SelectionReplacement(CapturePlatform platform, std::shared_ptr<PasteboardTurnstile> turnstile,
                         std::shared_ptr<UserInputMonitor> userInput, SelectionRead readSelection)
        : platform_(platform),
          turnstile_(std::move(turnstile)),
          userInput_(std::move(userInput)),
          readSelection_(std::move(readSelection)) {}

    // Nothing when the paste was made and the application fetched the text; otherwise why not.
    // The coroutine holds its own copy of this replacement, so it may outlive the object it was
    // started from.
    QCoro::Task<std::optional<ContextCaptureError::Kind>> replace(std::string text, RunningApplication application,
                                                                  std::optional<std::string> capturedText) const {
        return replace(*this, std::move(text), std::move(application), std::move(capturedText));
    }

private:
    static QCoro::Task<std::optional<ContextCaptureError::Kind>> replace(SelectionReplacement self, std::string text,
                                                                         RunningApplication application,
                                                                         std::optional<std::string> capturedText);
    // One item: the text as plain text plus the transient and auto-generated markers.
    bool writeReplacementText(const std::string& text) const;
    // Tests at once, then after each of up to 15 pauses of 40 ms.
    QCoro::Task<bool> waitUntilFrontmost(RunningApplication application) const;
    bool isFrontmost(const RunningApplication& application) const;
    // The user has moved on from the captured selection: the application is in front in
    // another of its windows, or its selection reads differently.
    bool selectionMovedAway(const RunningApplication& application, const std::optional<std::string>& capturedText) const;
    bool selectionDiffers(const RunningApplication& application, const std::optional<std::string>& capturedText) const;
    // Offers the text until the application has fetched it (and at least the usual time after
    // the paste) or the wait gives up; whether it was fetched. Another writer ends the wait:
    // what it wrote is then the user's, and nothing more can be told.
    QCoro::Task<bool> waitUntilTaken(RunningApplication application, std::int64_t changeCountAfterWrite) const;

    CapturePlatform platform_;
    std::shared_ptr<PasteboardTurnstile> turnstile_;
    std::shared_ptr<UserInputMonitor> userInput_;
    SelectionRead readSelection_;
};

}  // namespace mirvel
