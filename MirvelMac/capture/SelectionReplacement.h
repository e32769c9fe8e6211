#pragma once

#include "capture/CapturePlatform.h"
#include "capture/PasteboardTurnstile.h"

#include <memory>
#include <string>

namespace mirvel {

// Puts a text in place of another application's selection: the text goes on the pasteboard,
// the application comes to the front, Command+V is posted, and the user's own pasteboard
// contents come back afterwards unless someone else has written there meanwhile.
class SelectionReplacement {
public:
    SelectionReplacement(CapturePlatform platform, std::shared_ptr<PasteboardTurnstile> turnstile)
        : platform_(platform), turnstile_(std::move(turnstile)) {}

    // True when the paste was posted (not that the application accepted it). The coroutine
    // holds its own copy of this replacement, so it may outlive the object it was started from.
    QCoro::Task<bool> replace(std::string text, RunningApplication application) const {
        return replace(*this, std::move(text), std::move(application));
    }

private:
    static QCoro::Task<bool> replace(SelectionReplacement self, std::string text, RunningApplication application);
    // One item: the text as plain text plus the transient and auto-generated markers.
    bool writeReplacementText(const std::string& text) const;
    // Tests at once, then after each of up to 15 pauses of 40 ms.
    QCoro::Task<bool> waitUntilFrontmost(RunningApplication application) const;
    bool isFrontmost(const RunningApplication& application) const;

    CapturePlatform platform_;
    std::shared_ptr<PasteboardTurnstile> turnstile_;
};

}  // namespace mirvel
