#pragma once

#include "capture/ContextCaptureService.h"
#include "floating/LearningPeekPresenting.h"
#include "panel/AssistPanelPresenting.h"
#include "panel/model/AssistPanelModel.h"
#include "platform/Log.h"
#include "runtime/Scheduler.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace mirvel {

// What one press of the global shortcut does: make sure Mirvel may read other applications,
// capture the selection of the application the user works in, and then stream the answer into
// the panel, show the learning peek (nothing selected, or no application owns the selection),
// or show the panel with the capture's failure. A newer press supersedes an older one through
// the model's flow generation. Main thread only.
class ShortcutFlow {
public:
    ShortcutFlow(AssistPanelModel& model, std::shared_ptr<const ContextCaptureService> captureService,
                 AssistPanelPresenting& panel, std::shared_ptr<LearningPeekPresenting> learningPeek,
                 const Scheduler& clock, Log& log);

    // Never throws; a superseded or cancelled flow ends quietly.
    QCoro::Task<void> run(std::optional<RunningApplication> source, CancellationFlag cancellation = {});

private:
    QPointer<AssistPanelModel> model_;
    std::shared_ptr<const ContextCaptureService> captureService_;
    AssistPanelPresenting& panel_;
    std::shared_ptr<LearningPeekPresenting> learningPeek_;
    const Scheduler& clock_;
    Logger logger_;
};

}  // namespace mirvel
