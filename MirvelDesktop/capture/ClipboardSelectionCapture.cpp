/*
 * Takes the selection by posting the copy shortcut and reading what lands on the pasteboard, then
 * restores what was there. One capture goes through focus reads, a turn at the turnstile, a
 * snapshot, the key press, a wait for the change and a restore, in that order. The turnstile pass
 * covers everything from the snapshot to the restore, so copies and pastes that share it do not
 * mix. When the wait runs out, the pass and the snapshot move to a detached watch that undoes a
 * copy arriving later.
 */
#include "capture/ClipboardSelectionCapture.h"

#include "capture/AccessibilitySelectionReader.h"
#include "capture/BrowserPageMetadataReader.h"
#include "capture/ClipboardSelectionTextReader.h"
#include "capture/CommandShortcut.h"
#include "capture/EditabilityInference.h"
#include "capture/ElapsedTime.h"
#include "capture/PasteboardSnapshot.h"
#include "capture/SelectionTextRules.h"
#include "core/Unicode.h"

#include <algorithm>
#include <array>

namespace mirvel {
namespace {

using namespace std::chrono_literals;

// A sleep follows every read, the last one too: the 15th read comes after about 560 ms and the
// wait gives up after about 600 ms. A copy landing in the final 40 ms is left to the late watch.
constexpr int changeCountReads = 15;
constexpr auto changePollInterval = 40ms;
// Serves two pauses: it lets the source finish writing before the text is read, and it lets
// pending input events arrive before a late copy is undone.
constexpr auto settleAfterChange = 35ms;
// A source busy when the copy was asked for (a large document, swapping) may still copy later.
constexpr auto lateCopyWatch = 3000ms;
constexpr auto lateCopyPollInterval = 50ms;

constexpr std::array<std::string_view, 3> qtRichEditTypes{
    "com.trolltech.anymime.WeChat_RichEdit_Format",
    "com.trolltech.anymime.QQ_Unicode_RichEdit_Format",
    "com.trolltech.anymime.x-application-mimetype-xwechat",
};

// Compares whole type names, so a type that merely contains one of the entries does not match.
template <std::size_t N>
bool isAmong(const std::string& type, const std::array<std::string_view, N>& set) {
    return std::find(set.begin(), set.end(), type) != set.end();
}

// What the pasteboard holds after changes, for a watch that left it holding the user's contents.
enum class WatchedContents : std::uint8_t { usersAsBefore, sourcesLateCopy, anotherProgramsCopy };

// Folds the changes from oldest to newest. Application then other gives sourcesLateCopy;
// application, mirvel, other gives anotherProgramsCopy, because our change in between resets the
// state. No changes at all give usersAsBefore.
WatchedContents contentsAfter(const std::vector<PasteboardChangeOwner>& owners) {
    auto contents = WatchedContents::usersAsBefore;
    for (const auto owner : owners) {
        switch (owner) {
        // A newer copy or paste leaves the user's contents when it is done.
        case PasteboardChangeOwner::mirvel: contents = WatchedContents::usersAsBefore; break;
        case PasteboardChangeOwner::application: contents = WatchedContents::sourcesLateCopy; break;
        case PasteboardChangeOwner::other:
            // A clipboard manager may take the source's copy over at once; any other program's
            // copy is the user's own, and stays.
            if (contents != WatchedContents::sourcesLateCopy) return WatchedContents::anotherProgramsCopy;
            break;
        }
    }
    return contents;
}

}  // namespace

QCoro::Task<ClipboardSelectionCapture::CopyWait> ClipboardSelectionCapture::waitForCopy(
    PasteboardSnapshot& snapshot, RunningApplication application) const {
    Pasteboard& pasteboard = platform_.pasteboard;
    for (int read = 0; read < changeCountReads; ++read) {
        if (pasteboard.changeCount() != snapshot.changeCount()) {
            // A clipboard manager may take the copy over from the application at once.
            const auto owners = pasteboard.ownersSince(snapshot.changeCount(), application);
            // One change by the application is enough, wherever it stands in the list, so a
            // takeover that follows it does not hide the copy.
            if (std::find(owners.begin(), owners.end(), PasteboardChangeOwner::application) != owners.end()) {
                co_await platform_.scheduler.sleep(settleAfterChange);
                co_return CopyWait::copied;
            }
            // At once, before the application's copy replaces it.
            snapshot = PasteboardSnapshot::take(pasteboard);
            // The new snapshot also moves the change count that the loop compares with, so the
            // same change is not judged again on the next read.
            if (!snapshot.isComplete()) co_return CopyWait::clipboardNotSaved;
        }
        co_await platform_.scheduler.sleep(changePollInterval);
    }
    co_return CopyWait::timedOut;
}

// The budget is held as a bare pointer while the coroutine is suspended, so the caller must keep
// it alive until the task is done; null means that no budget is given.
QCoro::Task<CopiedSelection> ClipboardSelectionCapture::capture(ClipboardSelectionCapture self,
                                                                RunningApplication application,
                                                                CancellationFlag cancellation,
                                                                SelectionEditability knownEditability,
                                                                const AccessibilityReadTimeBudget* readTime) {
    const CapturePlatform& platform = self.platform_;
    const ElapsedTime elapsed(platform.scheduler);
    const Logger log(platform.log, std::string(captureLogCategory));
    const AccessibilitySelectionReader reader(platform.accessibility);
    const auto focused = reader.focusedElements(application);
    const AccessibilityElementRef focusedElement = focused.empty() ? nullptr : focused.front();

    // Tested before the turn, the snapshot and the key press, so a focused secure field leaves
    // both the pasteboard and the keyboard untouched.
    if (focusedElement && element_reads::stringAttribute(ax::subrole, *focusedElement) == ax::secureTextFieldSubrole) {
        log.debug("Skipping clipboard fallback because the focused element is secure text entry.");
        co_return CopiedSelection{};
    }

    // Read before waiting for a turn, while the focus is still close to what it was when the
    // capture began, and while the reads still count against the budget.
    const auto pageHint =
        BrowserPageMetadataReader(platform.accessibility).pageHint(application, element_reads::FocusNeighbourhood(focused));

    // Until the copy is in, the reads made are other operations'.
    std::optional<AccessibilityReadTimeBudget::Aside> waiting;
    waiting.emplace(readTime);
    auto pass = co_await self.turnstile_->enter();
    // Tested only once the turn has come, since a newer press may set the flag during the wait.
    // Nothing has been changed yet, so there is nothing to restore.
    if (cancellation.isCancelled()) {
        log.debug("Skipping clipboard fallback because a newer shortcut press overtook it.");
        co_return CopiedSelection{};
    }
    Pasteboard& pasteboard = platform.pasteboard;
    // Must come before the key press: its change count is the baseline by which the copy is
    // recognised, and its contents are what every restore below puts back.
    auto snapshot = PasteboardSnapshot::take(pasteboard);
    // Copying would replace contents that could not be put back whole, so the capture gives up
    // before posting the key.
    if (!snapshot.isComplete()) {
        log.debug("Skipping clipboard fallback because the pasteboard could not be saved in full.");
        co_return CopiedSelection{.clipboardNotSaved = true, .clipboardTooLarge = snapshot.isTooLarge()};
    }

    // From the moment the copy is asked for, a key or a click of the user's may make a copy of its own.
    UserInputSignal userWentOn(self.userInput_);
    if (!self.userInput_->post(platform.keyboard, commandShortcutKeys(virtual_key::c))) {
        log.debug("Clipboard fallback could not synthesize the copy shortcut.");
        co_return CopiedSelection{};
    }
    // The snapshot goes in by reference and may be replaced during the wait, so the restores below
    // put back another program's newer copy rather than the contents first saved.
    switch (co_await self.waitForCopy(snapshot, application)) {
    case CopyWait::copied: break;
    case CopyWait::timedOut:
        log.debug("Clipboard fallback timed out after " + elapsed.text() + " ms waiting for pasteboard changes.");
        // Not awaited: the caller gets its empty result at once while the watch runs on. The watch
        // now owns the pass, so the turn does not end with this return, and it works on its own
        // copies of this capture and the snapshot.
        undoLateCopy(self, snapshot, std::move(application), std::move(pass), std::move(userWentOn));
        co_return CopiedSelection{};
    case CopyWait::clipboardNotSaved:
        log.debug("Clipboard fallback stopped because another program's copy meanwhile could not be saved in full.");
        // No restore here: the pasteboard holds the other program's copy, and the snapshot of it
        // is incomplete.
        co_return CopiedSelection{.clipboardNotSaved = true};
    }

    const auto copied = co_await ClipboardSelectionTextReader::selectedText(pasteboard, platform.richTextImporter);
    // The copied text is in, so the accessibility reads further down count against the caller's
    // budget again.
    waiting.reset();
    // Missing text and text of blanks only both end up empty. The source has changed the
    // pasteboard in either case, so the restore is still due.
    const auto text = copied ? unicode::trimmedOrNil(copied->text) : std::nullopt;
    if (!text) {
        log.debug("Clipboard fallback found no textual selection after " + elapsed.text() + " ms.");
        snapshot.restore(pasteboard);
        co_return CopiedSelection{};
    }
    log.debug("Clipboard fallback produced a selection in " + elapsed.text() + " ms.");

    auto baseEditability = focusedElement ? inferEditability(focusedElement) : SelectionEditability::unknown;
    if (baseEditability == SelectionEditability::unknown) baseEditability = knownEditability;
    // The type names describe the source's copy only until the restore, so this has to run before
    // it.
    const auto editability = messagingAppEditability(
        application.localizedName, pasteboardTypeNames(pasteboard), baseEditability, hasAccessibilitySelection(focused),
        [&pasteboard](std::string_view type) { return pasteboard.isPlainTextType(type); });
    auto context = SelectionContext::make(
        *text, application.localizedName, pageHint, editability, std::nullopt, selection_text::languageMix(*text),
        focusedElement ? element_reads::stringAttribute(ax::role, *focusedElement) : std::nullopt,
        focusedElement ? element_reads::stringAttribute(ax::subrole, *focusedElement) : std::nullopt,
        Instant::now());
    context.selectionEdges = copied->edges;
    // Done while the pass is still held, so the next copy or paste to get its turn finds the
    // user's contents and not the selection.
    snapshot.restore(pasteboard);
    co_return CopiedSelection{.context = std::move(context)};
}

QCoro::Task<void> ClipboardSelectionCapture::undoLateCopy(ClipboardSelectionCapture self, PasteboardSnapshot snapshot,
                                                          RunningApplication source, PasteboardTurnstile::Pass pass,
                                                          UserInputSignal userWentOn) {
    const CapturePlatform& platform = self.platform_;
    Pasteboard& pasteboard = platform.pasteboard;
    const Logger log(platform.log, std::string(captureLogCategory));
    const auto userWentOnLogged = [&] {
        if (userWentOn.hasFired()) log.debug("Stopped watching for a late copy because the user went on.");
        return userWentOn.hasFired();
    };
    const ElapsedTime watching(platform.scheduler);
    // Starts at the snapshot's count, not the current one, so a copy that landed between the last
    // read of the wait and this point is still noticed.
    std::int64_t judgedChangeCount = snapshot.changeCount();
    for (;;) {
        co_await platform.scheduler.sleep(lateCopyPollInterval);
        if (userWentOnLogged()) co_return;
        // Read first: a change that comes meanwhile is judged again next time, never left out.
        const std::int64_t changeCount = pasteboard.changeCount();
        // The owners are asked for after the count was read, so a change in between shows up both
        // now and at the next poll.
        const auto contents = contentsAfter(pasteboard.ownersSince(judgedChangeCount, source));
        judgedChangeCount = changeCount;
        // The pasteboard is left as it is, since restoring would wipe out what the other program
        // put there.
        if (contents == WatchedContents::anotherProgramsCopy) co_return;
        if (contents == WatchedContents::sourcesLateCopy) {
            // The key that made a copy reaches the monitors apart from the copy itself: it is
            // heard of once the events already on their way have been seen.
            co_await platform.scheduler.sleep(settleAfterChange);
            // Asked a second time because a key press may have been reported during the pause; the
            // copy may then be the user's own and must stay.
            if (userWentOnLogged()) co_return;
            snapshot.restore(pasteboard);
            // Our own restore changes the pasteboard too; taking the count afterwards makes the
            // next poll start from later changes.
            judgedChangeCount = pasteboard.changeCount();
            log.debug("Put the user's pasteboard contents back after a late copy from the source app.");
        }
        // Tested after the poll, so a copy found in the last round is still undone. With polls of
        // exactly 50 ms and no other delay, the 59th at 2950 ms goes on and the 60th at 3000 ms
        // ends the watch. Time spent letting others through counts as well.
        if (std::chrono::milliseconds(watching.milliseconds()) >= lateCopyWatch) co_return;
        if (self.turnstile_->isAwaited()) {
            log.debug("Let a newer copy or paste go ahead of the watch for a late copy.");
            // The pass is given up for the newer operations and a fresh one is taken back, so the
            // watch touches the pasteboard again only when it holds the turn.
            pass = co_await self.turnstile_->letWaitingThrough(std::move(pass));
            // What the newer ones put back last is the user's clipboard as they found it, another
            // program's copy made meanwhile included; the source's later copies are undone to it.
            const auto owners = pasteboard.ownersSince(judgedChangeCount, source);
            // If the last change is not ours, the snapshot and the baseline stay, and the next
            // poll judges the whole run: mirvel then other ends the watch, mirvel then application
            // is undone to the older snapshot.
            if (!owners.empty() && owners.back() == PasteboardChangeOwner::mirvel) {
                snapshot = PasteboardSnapshot::take(pasteboard);
                if (!snapshot.isComplete()) co_return;
                judgedChangeCount = snapshot.changeCount();
            }
        }
    }
}

std::vector<std::string> ClipboardSelectionCapture::pasteboardTypeNames(const Pasteboard& pasteboard) {
    const auto itemTypes = pasteboard.itemTypes();
    // Only a missing item list falls back to the pasteboard's own types; a list that is present
    // but empty gives no names.
    if (!itemTypes) return pasteboard.types();
    std::vector<std::string> names;
    for (const auto& types : *itemTypes) names.insert(names.end(), types.begin(), types.end());
    return names;
}

SelectionEditability ClipboardSelectionCapture::messagingAppEditability(
    const std::optional<std::string>& appName, const std::vector<std::string>& pasteboardTypes,
    SelectionEditability editability, bool hasAccessibilitySelection,
    const std::function<bool(std::string_view)>& isPlainTextType) {
    if (!appName) return editability;
    const std::string lowered = unicode::lowercased(*appName);
    if (lowered.find("wechat") != std::string::npos || lowered.find("weixin") != std::string::npos ||
        appName->find("微信") != std::string::npos) {
        // The editability passed in is ignored here, even when it is known: one rich edit type
        // among the copied ones means editable, and none means read-only.
        const bool richEdit = std::any_of(pasteboardTypes.begin(), pasteboardTypes.end(),
                                          [](const std::string& type) { return isAmong(type, qtRichEditTypes); });
        return richEdit ? SelectionEditability::editable : SelectionEditability::readOnly;
    }
    // This branch can only lower editable to read-only; unknown and read-only pass through
    // unchanged, as does everything when an accessibility selection exists.
    if (lowered.find("whatsapp") != std::string::npos && editability == SelectionEditability::editable &&
        !hasAccessibilitySelection) {
        // An empty list would satisfy all_of, so it is excluded and stays editable. Plain text
        // alone gives read-only, while plain text plus one richer type gives editable.
        const bool onlyPlainText =
            !pasteboardTypes.empty() && std::all_of(pasteboardTypes.begin(), pasteboardTypes.end(),
                                                    [&](const std::string& type) { return isPlainTextType(type); });
        return onlyPlainText ? SelectionEditability::readOnly : SelectionEditability::editable;
    }
    return editability;
}

bool ClipboardSelectionCapture::hasAccessibilitySelection(const element_reads::Elements& focusedElements) {
    const auto candidates = element_reads::candidateElements(focusedElements);
    return std::any_of(candidates.begin(), candidates.end(), [](const AccessibilityElementRef& element) {
        // A selection marked inexact carries empty text, so it does not count as one here.
        const auto capture = AccessibilitySelectionReader::selectedTextCapture(*element);
        return capture && unicode::trimmedOrNil(capture->text);
    });
}

}  // namespace mirvel
