#pragma once

// moc cannot read the C++20 library headers that the records and coroutines bring in.
#ifndef Q_MOC_RUN
#include "capture/ContextCaptureError.h"
#include "capture/ContextCaptureService.h"
#include "core/Uuid.h"
#include "engine/MirvelAssistanceEngine.h"
#include "engine/ScenarioCardFactory.h"
#include "panel/model/AssistPanelViewState.h"
#include "platform/Log.h"
#include "runtime/CancellationFlag.h"
#include "store/MirvelClock.h"
#include "store/ScenarioCardRepository.h"
#include "store/SyncCoordinator.h"

#include <QCoro/QCoroTask>
#endif

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mirvel {

// The observable model behind the assist panel: what the panel shows and what the last capture
// produced. It runs the capture and the answer of one press of the shortcut, and offers the
// views the two actions on an answer, saving its card and putting a rewrite in place of the
// selection. Main thread only. Each field has its own signal, emitted only when a write really
// changes the value.
//
// Work of an older press is recognised by the flow generation: an operation whose generation is
// no longer the newest, or whose task was cancelled, stops at its next test without writing.
class AssistPanelModel final : public QObject {
    Q_OBJECT

public:
    using ViewState = AssistPanelViewState;

    AssistPanelModel(MirvelAssistanceEngine assistEngine, std::shared_ptr<ScenarioCardRepository> repository,
                     std::shared_ptr<SyncCoordinator> syncCoordinator,
                     std::shared_ptr<const ContextCaptureService> contextCaptureService,
                     std::shared_ptr<const MirvelClock> clock, Log& log, QObject* parent = nullptr);

    const ViewState& state() const { return state_; }
    // The context of the last successful capture or run.
    const std::optional<SelectionContext>& currentContext() const { return currentContext_; }
    // Whether `currentContext` holds a captured selection.
    bool hasLiveCapturedContext() const { return hasLiveCapturedContext_; }
    // The card saved from the answer now shown.
    const std::optional<Uuid>& lastSavedCardID() const { return lastSavedCardID_; }
    const std::optional<std::string>& lastCaptureFailureMessage() const { return lastCaptureFailureMessage_; }
    // The kind of the last capture error, when the capture failed with one.
    const std::optional<ContextCaptureError::Kind>& lastCaptureError() const { return lastCaptureError_; }
    // The application the last capture was aimed at.
    const std::optional<RunningApplication>& lastCaptureSourceApplication() const {
        return lastCaptureSourceApplication_;
    }
    std::int64_t shortcutFlowGeneration() const { return shortcutFlowGeneration_; }
    // Why the last rewrite chosen from the answer shown did not go in place of the selection.
    const std::optional<std::string>& lastReplacementFailureMessage() const { return lastReplacementFailureMessage_; }

    // The context of the answer shown, else `currentContext`.
    std::optional<SelectionContext> activeContext() const;
    // Whether a rewrite of the answer shown can go back into the application its selection
    // came from: the selection was captured, that application is known, the element is not
    // read-only, and no paste was refused for a selection never confirmed whole.
    bool canReplaceSelection() const;

    // Starts a newer flow: every operation of an older generation stops at its next test.
    std::int64_t beginShortcutFlow();
    bool isCurrent(std::int64_t generation, const CancellationFlag& cancellation) const;

    // The selection of the application (resolved by the capture service when none is given);
    // nothing when the capture failed, with the failure recorded, or when the flow went stale.
    QCoro::Task<std::optional<SelectionContext>> captureSelection(std::optional<RunningApplication> application,
                                                                  std::int64_t generation,
                                                                  CancellationFlag cancellation = {});
    // Streams the answer to the context into `state`; never throws. A stream that fails or
    // ends without a finished answer leaves `failed`.
    QCoro::Task<void> runAssistance(SelectionContext context, std::optional<RunningApplication> application,
                                    std::int64_t generation, CancellationFlag cancellation = {});
    // Shows the last capture failure in the panel.
    void showCaptureFailure();
    // Ends an answer that an older flow was still streaming when a newer flow finished without
    // running one of its own; any other state stays.
    void endAbandonedStream();

    // Pastes the trimmed text over the selection the answer shown came from, between that
    // selection's own edges. False when that is not allowed, the text is blank, or the paste
    // failed (logged, and its reason kept for the panel).
    QCoro::Task<bool> replaceSelection(std::string text);
    // Saves the card the finished answer suggests, then announces it. A failed save shows its
    // error in place of the answer.
    void saveCurrentCard();

signals:
    void stateChanged();
    void currentContextChanged();
    void hasLiveCapturedContextChanged();
    void lastSavedCardIDChanged();
    void lastCaptureFailureMessageChanged();
    void lastCaptureErrorChanged();
    void lastCaptureSourceApplicationChanged();
    void shortcutFlowGenerationChanged();
    void canReplaceSelectionChanged();
    void lastReplacementFailureMessageChanged();

private:
    template <typename T>
    void assign(T& field, T value, void (AssistPanelModel::*changed)());
    // A state written by the run of the generation, which then owns what is shown.
    void showRunState(ViewState state, std::int64_t generation, const std::optional<RunningApplication>& source);
    void clearCaptureFailure();
    void clearReplacementFailure();

    MirvelAssistanceEngine assistEngine_;
    std::shared_ptr<ScenarioCardRepository> repository_;
    std::shared_ptr<SyncCoordinator> syncCoordinator_;
    std::shared_ptr<const ContextCaptureService> contextCaptureService_;
    ScenarioCardFactory cardFactory_;
    std::shared_ptr<const MirvelClock> clock_;
    Logger logger_;

    ViewState state_ = ViewState::idle();
    std::optional<SelectionContext> currentContext_;
    bool hasLiveCapturedContext_ = false;
    std::optional<Uuid> lastSavedCardID_;
    std::optional<std::string> lastCaptureFailureMessage_;
    std::optional<ContextCaptureError::Kind> lastCaptureError_;
    std::optional<RunningApplication> lastCaptureSourceApplication_;
    std::int64_t shortcutFlowGeneration_ = 0;
    std::optional<std::string> lastReplacementFailureMessage_;
    std::optional<ContextCaptureError::Kind> lastReplacementError_;

    // The run whose answer `state` shows, and the application its selection came from: a
    // rewrite goes there even while a newer capture aims elsewhere.
    std::int64_t shownRunGeneration_ = 0;
    std::optional<RunningApplication> shownAnswerSourceApplication_;
    bool canReplaceSelection_ = false;
};

}  // namespace mirvel
