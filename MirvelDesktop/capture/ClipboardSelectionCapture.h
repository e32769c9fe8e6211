#pragma once

#include "capture/AccessibilityElementReads.h"
#include "capture/CapturePlatform.h"
#include "capture/CopiedSelection.h"
#include "capture/PasteboardSnapshot.h"
#include "capture/PasteboardTurnstile.h"
#include "capture/UserInputMonitor.h"
#include "capture/UserInputSignal.h"
#include "model/SelectionContext.h"
#include "platform/AccessibilityReadTimeBudget.h"
#include "runtime/CancellationFlag.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// The fallback when the accessibility interface gives no selection, or one to validate: copies
// the selection on the user's behalf, reads the best text from the pasteboard and puts the
// user's earlier contents back. A copy that comes too late, from a source that was busy, is
// undone when it arrives within a few seconds and the user has not pressed a key or a button in
// another application since the copy was asked for. The keys it posts go through the monitor
// that every copy and paste shares, so that no watch takes them for the user's.
class ClipboardSelectionCapture {
public:
    ClipboardSelectionCapture(CapturePlatform platform, std::shared_ptr<PasteboardTurnstile> turnstile,
                              std::shared_ptr<UserInputMonitor> userInput)
        : platform_(platform), turnstile_(std::move(turnstile)), userInput_(std::move(userInput)) {}

    // The coroutine holds its own copy of this capture, so it may outlive the object it was
    // started from.
    // Once the flag is set, nothing is copied: a flow that a newer press overtook leaves the
    // pasteboard alone even if it waited for its turn.
    // The known editability stands where the focused element cannot be read now. The read time
    // of the capture it serves is set aside from its turn at the pasteboard to the copied text.
    QCoro::Task<CopiedSelection> capture(
        RunningApplication application, CancellationFlag cancellation = {},
        SelectionEditability knownEditability = SelectionEditability::unknown,
        const AccessibilityReadTimeBudget* readTime = nullptr) const {
        return capture(*this, std::move(application), std::move(cancellation), knownEditability, readTime);
    }

    // Every item's types in item order (duplicates kept), else the pasteboard's own types.
    static std::vector<std::string> pasteboardTypeNames(const Pasteboard& pasteboard);
    // Chat applications whose accessibility trees misreport editability, judged by what they
    // copy; which types hold plain text is the pasteboard's to say.
    static SelectionEditability messagingAppEditability(
        const std::optional<std::string>& appName, const std::vector<std::string>& pasteboardTypes,
        SelectionEditability editability, bool hasAccessibilitySelection,
        const std::function<bool(std::string_view)>& isPlainTextType = pasteboard_type::isPlainText);
    // Some element around the focus still reports a non-blank selected text.
    static bool hasAccessibilitySelection(const element_reads::Elements& focusedElements);

private:
    static QCoro::Task<CopiedSelection> capture(ClipboardSelectionCapture self, RunningApplication application,
                                                CancellationFlag cancellation, SelectionEditability knownEditability,
                                                const AccessibilityReadTimeBudget* readTime);
    enum class CopyWait : std::uint8_t { copied, timedOut, clipboardNotSaved };
    // Waits up to 15 reads 40 ms apart for the application's copy: a change that it makes after
    // the snapshot. A change another program makes before it is the user's clipboard from then
    // on: the snapshot is taken of it anew, for the restore after the copy (when that cannot be
    // done in full, the wait ends). Only one that the copy replaces before a read sees it is lost.
    QCoro::Task<CopyWait> waitForCopy(PasteboardSnapshot& snapshot, RunningApplication application) const;
    // Watches the pasteboard for a while after a copy that did not come in time: whenever the
    // source's copy lands after all, the snapshot goes back. The pass is held meanwhile, so no
    // other copy or paste mistakes that copy for its own or saves it as the user's. A newer copy
    // or paste that waits goes first, once a copy landed by then is undone, and the watch goes on
    // after it until its own time is up, with what the newer one put back as the user's clipboard:
    // a copy the source made meanwhile, or makes afterwards, is undone. The watch ends as soon as
    // the signal, made when the copy was asked for, tells that the user went on in another
    // application (what lands afterwards may be the user's own copy), or another program copies.
    static QCoro::Task<void> undoLateCopy(ClipboardSelectionCapture self, PasteboardSnapshot snapshot,
                                          RunningApplication source, PasteboardTurnstile::Pass pass,
                                          UserInputSignal userWentOn);

    CapturePlatform platform_;
    std::shared_ptr<PasteboardTurnstile> turnstile_;
    std::shared_ptr<UserInputMonitor> userInput_;
};

}  // namespace mirvel
