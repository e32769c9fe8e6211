/*
 * Carries one shortcut press through permission check, capture and answer, all under a generation
 * number taken from the model at the start. After each suspension the flow checks that the model
 * still exists and the generation is still current, and otherwise stops without touching the panel
 * or the peek.
 */
#include "panel/ShortcutFlow.h"

#include "capture/ElapsedTime.h"

namespace mirvel {

ShortcutFlow::ShortcutFlow(AssistPanelModel& model, std::shared_ptr<const ContextCaptureService> captureService,
                           AssistPanelPresenting& panel, std::shared_ptr<LearningPeekPresenting> learningPeek,
                           const Scheduler& clock, Log& log)
    : model_(&model),
      captureService_(std::move(captureService)),
      panel_(panel),
      learningPeek_(std::move(learningPeek)),
      clock_(clock),
      logger_(log, "AssistPanel") {}

QCoro::Task<void> ShortcutFlow::run(std::optional<RunningApplication> source, CancellationFlag cancellation) {
    // Copied into the frame: the flow's owner may go while the capture or the answer runs.
    const QPointer<AssistPanelModel> model = model_;
    const Logger logger = logger_;
    // Taken before the permission check, so even a press that stops there makes older flows stale.
    // Their streams then no longer update the panel, which is why the early exits call
    // endAbandonedStream().
    const std::int64_t generation = model->beginShortcutFlow();
    const ElapsedTime sinceFlowStart(clock_);
    const bool named = source && source->localizedName && !source->localizedName->empty();
    logger.info("Shortcut flow started. Source application: " + (named ? *source->localizedName : "none") + ".");

    if (!captureService_->requestCapturePermissions().missingPermissions.empty()) {
        logger.info("Shortcut flow triggered a permissions prompt and is waiting for the next invocation.");
        model->endAbandonedStream();
        co_return;
    }

    const ElapsedTime sinceCaptureStart(clock_);
    const auto context = co_await model->captureSelection(source, generation, cancellation);
    if (!model || !model->isCurrent(generation, cancellation)) {
        logger.debug("Ignoring stale shortcut flow after selection capture.");
        co_return;
    }
    logger.info("Selection capture finished in " + sinceCaptureStart.text() +
                " ms. Success: " + std::string(boolText(context.has_value())) + ".");

    if (context) {
        learningPeek_->hide();
        // Presented before the answer is requested, so that the panel is up while the progress
        // arrives.
        panel_.present(true);
        co_await model->runAssistance(*context, source, generation, cancellation);
        if (!model || !model->isCurrent(generation, cancellation)) {
            logger.debug("Ignoring stale shortcut flow after assistance stream.");
            co_return;
        }
        logger.info("Shortcut flow completed in " + sinceFlowStart.text() + " ms.");
        co_return;
    }

    const auto error = model->lastCaptureError();
    // A failure of another type leaves this error empty and so takes the path below, where the
    // panel shows its message.
    if (error == ContextCaptureError::Kind::missingFrontmostApp || error == ContextCaptureError::Kind::missingSelection) {
        // A pinned panel stays open beside the peek, so a stream cut off by this press must not be
        // left looking unfinished in it.
        if (!panel_.isPinned()) panel_.dismiss();
        model->endAbandonedStream();
        learningPeek_->show(true);
        logger.info("Shortcut flow presented the learning peek after " + sinceFlowStart.text() + " ms.");
        co_return;
    }
    learningPeek_->hide();
    panel_.present(true);
    logger.error("Shortcut flow failed to capture selection after " + sinceFlowStart.text() + " ms.");
    model->showCaptureFailure();
}

}  // namespace mirvel
