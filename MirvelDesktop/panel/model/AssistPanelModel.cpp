/*
 * Holds what the assist panel shows and runs the work behind it: capturing a selection, streaming
 * an answer, putting a rewrite back and saving a card. A flow first takes a generation from
 * beginShortcutFlow(), then passes it to captureSelection() and runAssistance(), which drop their
 * results once a newer generation exists. Changes to signalled fields go through assign(), which
 * also keeps the derived canReplaceSelection_ up to date. Coroutines hold the service and a
 * guarded pointer in their own frame, because the model may be destroyed while they are suspended.
 */
#include "panel/model/AssistPanelModel.h"

#include "core/Unicode.h"
#include "engine/AssistanceResponseParser.h"
#include "environment/CardChangeNotifier.h"
#include "panel/model/InterruptedAnswerError.h"
#include "runtime/MainThreadStreamReader.h"

#include <QPointer>

namespace mirvel {

AssistPanelModel::AssistPanelModel(MirvelAssistanceEngine assistEngine, std::shared_ptr<ScenarioCardRepository> repository,
                                   std::shared_ptr<SyncCoordinator> syncCoordinator,
                                   std::shared_ptr<const ContextCaptureService> contextCaptureService,
                                   std::shared_ptr<const MirvelClock> clock, Log& log, QObject* parent)
    : QObject(parent),
      assistEngine_(std::move(assistEngine)),
      repository_(std::move(repository)),
      syncCoordinator_(std::move(syncCoordinator)),
      contextCaptureService_(std::move(contextCaptureService)),
      clock_(std::move(clock)),
      logger_(log, "AssistPanel") {}

// The comparison comes before the move, and the field holds its new value when the signal goes
// out. Whether the selection can be replaced is worked out even if the field did not differ,
// because it also rests on shownAnswerSourceApplication_ and lastReplacementError_, which are set
// without a signal of their own. Code that changes those must therefore do so before a call to
// assign().
template <typename T>
void AssistPanelModel::assign(T& field, T value, void (AssistPanelModel::*changed)()) {
    const bool differs = !(field == value);
    field = std::move(value);
    if (differs) emit(this->*changed)();
    const bool canReplace = canReplaceSelection();
    if (canReplace != canReplaceSelection_) {
        canReplaceSelection_ = canReplace;
        emit canReplaceSelectionChanged();
    }
}

// The context of the answer on show wins over the latest capture. If selection B has been captured
// while the answer to A is still displayed, this returns A, so a rewrite is matched with the text
// it was made from.
std::optional<SelectionContext> AssistPanelModel::activeContext() const {
    if (const auto* progress = state_.progress()) return progress->request->context;
    if (const auto* outcome = state_.outcome()) return outcome->request.context;
    return currentContext_;
}

bool AssistPanelModel::canReplaceSelection() const {
    if (!hasLiveCapturedContext_ || !shownAnswerSourceApplication_) return false;
    // Told once that the selection was never confirmed whole, the rewrite stays to be copied.
    if (lastReplacementError_ == ContextCaptureError::Kind::selectionNotConfirmed) return false;
    const auto context = activeContext();
    // An unknown context does not forbid replacing; only one known to be read-only does.
    return !context || context->editability != SelectionEditability::readOnly;
}

// With the counter at 4, a new press makes it 5, and from then on isCurrent() is false for the
// flow still holding 4.
std::int64_t AssistPanelModel::beginShortcutFlow() {
    ++shortcutFlowGeneration_;
    emit shortcutFlowGenerationChanged();
    return shortcutFlowGeneration_;
}

bool AssistPanelModel::isCurrent(std::int64_t generation, const CancellationFlag& cancellation) const {
    return generation == shortcutFlowGeneration_ && !cancellation.isCancelled();
}

void AssistPanelModel::clearCaptureFailure() {
    assign(lastCaptureFailureMessage_, std::optional<std::string>(), &AssistPanelModel::lastCaptureFailureMessageChanged);
    assign(lastCaptureError_, std::optional<ContextCaptureError::Kind>(), &AssistPanelModel::lastCaptureErrorChanged);
}

QCoro::Task<std::optional<SelectionContext>> AssistPanelModel::captureSelection(
    std::optional<RunningApplication> application, std::int64_t generation, CancellationFlag cancellation) {
    assign(lastCaptureSourceApplication_, application, &AssistPanelModel::lastCaptureSourceApplicationChanged);

    // Held here so that the service outlives its own suspended work even if the model goes.
    const auto service = contextCaptureService_;
    const QPointer<AssistPanelModel> self(this);
    std::optional<SelectionContext> context;
    std::exception_ptr failure;
    try {
        context = co_await service->captureSelection(application, cancellation);
    } catch (...) {
        failure = std::current_exception();
    }
    // A stale capture records neither its context nor its failure. The caller gets the same empty
    // result as for a failed capture and has to ask isCurrent() to tell the two apart.
    if (!self || !isCurrent(generation, cancellation)) co_return std::nullopt;

    if (context) {
        assign(currentContext_, context, &AssistPanelModel::currentContextChanged);
        assign(hasLiveCapturedContext_, true, &AssistPanelModel::hasLiveCapturedContextChanged);
        clearCaptureFailure();
        co_return context;
    }
    // The stored exception is thrown again just to learn its type. Anything but a
    // ContextCaptureError leaves the kind empty, though its message is still kept for the panel.
    std::optional<ContextCaptureError::Kind> kind;
    try {
        std::rethrow_exception(failure);
    } catch (const ContextCaptureError& error) {
        kind = error.kind();
    } catch (...) {
    }
    assign(currentContext_, std::optional<SelectionContext>(), &AssistPanelModel::currentContextChanged);
    assign(hasLiveCapturedContext_, false, &AssistPanelModel::hasLiveCapturedContextChanged);
    assign(lastCaptureFailureMessage_, std::optional<std::string>(describeError(failure)),
           &AssistPanelModel::lastCaptureFailureMessageChanged);
    assign(lastCaptureError_, kind, &AssistPanelModel::lastCaptureErrorChanged);
    co_return std::nullopt;
}

void AssistPanelModel::showRunState(ViewState state, std::int64_t generation,
                                    const std::optional<RunningApplication>& source) {
    // Both fields are set before assign(), which works out from the new source application whether
    // the selection can be replaced.
    shownRunGeneration_ = generation;
    shownAnswerSourceApplication_ = source;
    assign(state_, std::move(state), &AssistPanelModel::stateChanged);
}

QCoro::Task<void> AssistPanelModel::runAssistance(SelectionContext context, std::optional<RunningApplication> application,
                                                  std::int64_t generation, CancellationFlag cancellation) {
    if (!isCurrent(generation, cancellation)) co_return;
    assign(lastSavedCardID_, std::optional<Uuid>(), &AssistPanelModel::lastSavedCardIDChanged);
    clearReplacementFailure();
    clearCaptureFailure();
    // Without an application of its own, the run is credited to the one last captured from.
    const std::optional<RunningApplication> source = application ? application : lastCaptureSourceApplication_;
    assign(lastCaptureSourceApplication_, source, &AssistPanelModel::lastCaptureSourceApplicationChanged);
    assign(currentContext_, std::optional<SelectionContext>(context), &AssistPanelModel::currentContextChanged);
    assign(hasLiveCapturedContext_, true, &AssistPanelModel::hasLiveCapturedContextChanged);

    const QPointer<AssistPanelModel> self(this);
    // Every progress holds all the text received so far, and the finished answer all of it: of
    // what arrives while the main thread is busy only the newest needs showing.
    MainThreadStreamReader<AssistanceStreamEvent> events(
        assistEngine_.stream(std::move(context)),
        [](const AssistanceStreamEvent& waiting, const AssistanceStreamEvent& event) {
            // True lets the newer event take the place of the waiting one. If progress "Hel" waits
            // when "Hello" arrives, only "Hello" is delivered; a waiting finished answer gives
            // false and is kept.
            return waiting.progress() && (event.progress() || event.outcome());
        });
    bool finished = false;
    try {
        while (auto event = co_await events.next()) {
            // Checked after each resumption, self first, since isCurrent() reads the model. A
            // superseded run leaves the state as it stands, for the newer flow to overwrite or for
            // endAbandonedStream() to close.
            if (!self || !isCurrent(generation, cancellation)) co_return;
            if (const auto* outcome = event->outcome()) {
                showRunState(ViewState::loaded(*outcome), generation, source);
                finished = true;
            } else if (const auto* progress = event->progress()) {
                showRunState(ViewState::streaming(*progress), generation, source);
            }
        }
    } catch (...) {
        if (self && isCurrent(generation, cancellation)) {
            showRunState(ViewState::failed(describeError(std::current_exception())), generation, source);
        }
        co_return;
    }
    // A stream that ends without its finished answer has nothing the panel could show.
    if (!finished && self && isCurrent(generation, cancellation)) {
        showRunState(ViewState::failed(AssistanceResponseParserError::invalidJSON().message()), generation, source);
    }
}

// Relies on the message captureSelection() left behind and falls back to the text for a missing
// selection. Dropping the live context also withdraws the offer to replace the selection.
void AssistPanelModel::showCaptureFailure() {
    assign(lastSavedCardID_, std::optional<Uuid>(), &AssistPanelModel::lastSavedCardIDChanged);
    assign(hasLiveCapturedContext_, false, &AssistPanelModel::hasLiveCapturedContextChanged);
    const std::string message = lastCaptureFailureMessage_.value_or(
        std::string(ContextCaptureError::userFacingText(ContextCaptureError::Kind::missingSelection)));
    assign(state_, ViewState::failed(message), &AssistPanelModel::stateChanged);
}

void AssistPanelModel::endAbandonedStream() {
    // Only a stream from an older generation is ended. If run 3 is streaming and a press raises
    // the counter to 4 but stops at the permission prompt, 3 differs from 4 and the panel turns to
    // the interrupted message; a stream of generation 4 itself is left running.
    if (state_.kind() != ViewState::Kind::streaming || shownRunGeneration_ == shortcutFlowGeneration_) return;
    assign(state_, ViewState::failed(InterruptedAnswerError().message()), &AssistPanelModel::stateChanged);
}

QCoro::Task<bool> AssistPanelModel::replaceSelection(std::string text) {
    if (!canReplaceSelection()) co_return false;
    // Taken from the answer on show, not from the last capture, so that a later press in another
    // application does not redirect the rewrite.
    const std::optional<RunningApplication> application = shownAnswerSourceApplication_;
    // Blank text ends the call with false and sets no failure message. For other text the edges
    // come from the selection, not from the rewrite: "term" replacing a selected " word " goes
    // back as " term ".
    const auto trimmed = unicode::trimmedOrNil(text);
    if (!trimmed) co_return false;
    auto context = activeContext();
    // The rewrite takes the place of the whole selection: the white space and line breaks the
    // user selected at its ends go back around it.
    std::string replacement = context ? context->selectionEdges.around(*trimmed) : *trimmed;

    clearReplacementFailure();
    // What is needed after the suspension is copied here; the model itself is reached only through
    // self.
    const auto service = contextCaptureService_;
    const Logger logger = logger_;
    const QPointer<AssistPanelModel> self(this);
    std::string failure;
    std::optional<ContextCaptureError::Kind> kind;
    try {
        co_await service->replaceSelection(std::move(replacement), application, std::move(context));
        co_return true;
    } catch (const ContextCaptureError& error) {
        failure = error.message();
        kind = error.kind();
    } catch (...) {
        failure = describeError(std::current_exception());
    }
    logger.error("Replacing the selection failed: " + failure);
    // The failure is logged even when the model is gone. Setting the message also makes the panel
    // controller bring a hidden panel back.
    if (self) {
        // The kind goes with the message: what the panel offers follows once the message is set.
        lastReplacementError_ = kind;
        assign(lastReplacementFailureMessage_, std::optional<std::string>(failure),
               &AssistPanelModel::lastReplacementFailureMessageChanged);
    }
    co_return false;
}

void AssistPanelModel::clearReplacementFailure() {
    // Reset before assign(), which then sees that an unconfirmed selection no longer rules out
    // replacing, even when the message was already empty.
    lastReplacementError_.reset();
    assign(lastReplacementFailureMessage_, std::optional<std::string>(),
           &AssistPanelModel::lastReplacementFailureMessageChanged);
}

void AssistPanelModel::saveCurrentCard() {
    const auto* shown = state_.outcome();
    if (!shown) return;
    // Copied because state_ may change while the card is saved and synced; the copy is later
    // compared with what is then on show.
    const AssistanceOutcome outcome = *shown;
    const auto card = cardFactory_.makeCard(outcome, clock_->now());
    if (!card) return;
    try {
        repository_->save(*card);
    } catch (...) {
        // The error takes the place of the answer on show, and neither the sync nor the
        // announcement follows.
        assign(state_, ViewState::failed(describeError(std::current_exception())), &AssistPanelModel::stateChanged);
        return;
    }
    syncCoordinator_->sync();
    // Only the answer the card came from is marked as saved; the card is announced either way.
    if (state_.outcome() && *state_.outcome() == outcome) {
        assign(lastSavedCardID_, std::optional<Uuid>(card->id), &AssistPanelModel::lastSavedCardIDChanged);
    }
    CardChangeNotifier::shared().post(card->id);
}

}  // namespace mirvel
