// The assist panel in every state it shows: the welcome, the prompt to configure a model, an
// answer streaming in (writing and reading) and finished (writing saved and unsaved, reading
// with and without a translation), a rewrite that could not be pasted, and the failures of a
// request and of a capture (nothing selected, or a clipboard that could not be saved).
#include "ScreenshotScene.h"

#include "capture/ContextCaptureError.h"
#include "panel/views/AssistPanelView.h"
#include "panel/views/PanelSamples.h"

namespace mirvel::screenshots {
namespace {

constexpr QSize panelSize(460, 900);

AssistPanelContentInputs liveInputs(AssistPanelViewState state) {
    return {
        .state = std::move(state),
        .hasLiveCapturedContext = true,
        .canReplaceSelection = true,
        .shortcutDisplayName = "Double-tap Alt",
        .selectedProvider = LLMProviderKind::openAI,
    };
}

std::unique_ptr<QWidget> panel(const AssistPanelContentInputs& inputs, bool pinned = false) {
    auto view = std::make_unique<AssistPanelView>(14, AssistPanelView::Actions{});
    view->setPinned(pinned);
    StreamingAnswerReader reader;
    view->apply(AssistPanelContentPlan::make(inputs, reader));
    view->resize(panelSize);
    return view;
}

AssistPanelViewState streaming(InteractionMode mode, const std::string& answer, std::string_view upTo,
                               bool translation = false) {
    const std::size_t cut = answer.find(upTo);
    return AssistPanelViewState::streaming(
        panelSamples::progress(mode, answer.substr(0, cut == std::string::npos ? answer.size() : cut), translation));
}

const SceneRegistration welcome{"panel-welcome", [] {
    AssistPanelContentInputs idle;
    idle.shortcutDisplayName = "Double-tap Alt";
    return panel(idle);
}};

const SceneRegistration configureModel{"panel-configure-model", [] {
    auto inputs = liveInputs(streaming(InteractionMode::writing, "", ""));
    inputs.selectedProvider = LLMProviderKind::preview;
    return panel(inputs);
}};

const SceneRegistration streamingStarted{"panel-streaming-started", [] {
    return panel(liveInputs(streaming(InteractionMode::writing, "", "")));
}};

// The rewrite and its alternatives have arrived; the rationale and the card are on their way.
const SceneRegistration streamingWriting{"panel-streaming", [] {
    return panel(liveInputs(
        streaming(InteractionMode::writing, panelSamples::writingAnswerJson(), "Capitalised the greeting")));
}};

const SceneRegistration streamingReading{"panel-streaming-reading", [] {
    return panel(liveInputs(
        streaming(InteractionMode::reading, panelSamples::readingAnswerJson(true), "everyone involved", true)));
}};

const SceneRegistration writing{"panel-writing", [] {
    return panel(liveInputs(AssistPanelViewState::loaded(panelSamples::writingOutcome())));
}};

const SceneRegistration writingSaved{"panel-writing-saved-pinned", [] {
    auto inputs = liveInputs(AssistPanelViewState::loaded(panelSamples::writingOutcome()));
    inputs.lastSavedCardID = Uuid::random();
    return panel(inputs, /*pinned=*/true);
}};

const SceneRegistration readingTranslated{"panel-reading-translated", [] {
    auto inputs = liveInputs(AssistPanelViewState::loaded(panelSamples::readingOutcome(true)));
    inputs.canReplaceSelection = false;
    return panel(inputs);
}};

const SceneRegistration reading{"panel-reading", [] {
    auto inputs = liveInputs(AssistPanelViewState::loaded(panelSamples::readingOutcome(false, false)));
    inputs.canReplaceSelection = false;
    return panel(inputs);
}};

const SceneRegistration rewriteNotPasted{"panel-rewrite-not-pasted", [] {
    auto inputs = liveInputs(AssistPanelViewState::loaded(panelSamples::writingOutcome()));
    inputs.lastReplacementFailureMessage =
        "The selection changed in the original app, so Mirvel did not paste the rewrite there.";
    return panel(inputs);
}};

// The rewrite stays to be selected and copied where the selection was never confirmed whole.
const SceneRegistration rewriteLeftToCopy{"panel-rewrite-left-to-copy", [] {
    auto inputs = liveInputs(AssistPanelViewState::loaded(panelSamples::writingOutcome()));
    inputs.canReplaceSelection = false;
    inputs.lastReplacementFailureMessage =
        std::string(ContextCaptureError::userFacingText(ContextCaptureError::Kind::selectionNotConfirmed));
    return panel(inputs);
}};

const SceneRegistration failure{"panel-failure", [] {
    auto inputs = liveInputs(AssistPanelViewState::failed(
        "The model answer could not be read. Try again, or choose another model in Settings."));
    inputs.currentContext = panelSamples::request(InteractionMode::writing).context;
    return panel(inputs);
}};

const SceneRegistration captureFailure{"panel-capture-failure", [] {
    AssistPanelContentInputs inputs;
    inputs.state = AssistPanelViewState::failed("Mirvel could not capture any selected text from the current app.");
    inputs.lastCaptureFailureMessage = "Mirvel could not capture any selected text from the current app.";
    inputs.selectedProvider = LLMProviderKind::openAI;
    return panel(inputs);
}};

// The selection needed a copy, and the clipboard could not be saved in full first.
const SceneRegistration selectionNotCopied{"panel-selection-not-copied", [] {
    const std::string message(ContextCaptureError::userFacingText(ContextCaptureError::Kind::selectionNotCopied));
    AssistPanelContentInputs inputs;
    inputs.state = AssistPanelViewState::failed(message);
    inputs.lastCaptureFailureMessage = message;
    inputs.selectedProvider = LLMProviderKind::openAI;
    return panel(inputs);
}};

}  // namespace
}  // namespace mirvel::screenshots
