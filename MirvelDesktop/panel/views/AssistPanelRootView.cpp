/*
 * Turns changes of the model and the settings into new content plans for the panel, and the
 * panel's clicks into callbacks or main-thread tasks. Most signals lead straight to refresh(),
 * while stateChanged passes through refreshStateChange(), which may put the redraw off. Both paths
 * share the time and the count of the last redraw, so an immediate redraw also cancels a waiting
 * one. The model is held weakly and checked before use, because it may go before the view does.
 */
#include "panel/views/AssistPanelRootView.h"

#include "panel/model/AssistPanelModel.h"
#include "panel/views/AssistPanelContentPlan.h"
#include "panel/views/AssistPanelView.h"
#include "runtime/MainTask.h"
#include "settings/MirvelSettingsStore.h"

#include <QTimer>
#include <QVBoxLayout>

namespace mirvel {
namespace {

constexpr qreal panelCornerRadius = 14;

// Runs the body as a main-thread task of its own, after the event being handled: the click
// that started it returns first, and the task is not tied to the view that started it.
void startMainTask(QObject* context, MainTask::Body body) {
    // The context is the model: if it is destroyed before the timer fires, the task never starts.
    QTimer::singleShot(0, context, [body = std::move(body)] { MainTask::start(body); });
}

}  // namespace

AssistPanelRootView::AssistPanelRootView(AssistPanelModel& model, MirvelSettingsStore& settings, bool isPinned,
                                         Actions actions, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent),
      model_(&model),
      settings_(settings),
      isPinned_(isPinned),
      actions_(std::move(actions)),
      scheduler_(scheduler) {
    panel_ = new AssistPanelView(panelCornerRadius,
                                 {
                                     .onTogglePin = [this] { togglePin(); },
                                     .onClose = [this] { if (actions_.onClose) actions_.onClose(); },
                                     .onOpenSettings = [this] { openSettings(); },
                                     .onSelectRewriteSuggestion = [this](const std::string& text) { selectRewrite(text); },
                                     .onSave = [this] { save(); },
                                 },
                                 this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    panel_->setPinned(isPinned_);

    connect(&model, &AssistPanelModel::stateChanged, this, &AssistPanelRootView::refreshStateChange);
    for (const auto signal : {&AssistPanelModel::currentContextChanged, &AssistPanelModel::hasLiveCapturedContextChanged,
                              &AssistPanelModel::lastCaptureFailureMessageChanged,
                              &AssistPanelModel::lastSavedCardIDChanged, &AssistPanelModel::canReplaceSelectionChanged,
                              &AssistPanelModel::lastReplacementFailureMessageChanged}) {
        connect(&model, signal, this, &AssistPanelRootView::refresh);
    }
    connect(&settings, &MirvelSettingsStore::shortcutChanged, this, &AssistPanelRootView::refresh);
    connect(&settings, &MirvelSettingsStore::llmChanged, this, &AssistPanelRootView::refresh);
    refresh();
}

void AssistPanelRootView::refreshStateChange() {
    if (!model_) return;
    const bool arriving = model_->state().kind() == AssistPanelViewState::Kind::streaming;
    // showsArrivingAnswer_ is still false on the first streaming update, so that one is drawn
    // without waiting.
    if (!arriving || !showsArrivingAnswer_) {
        refresh();
        return;
    }
    // One waiting redraw is enough, since refresh() reads the model when it runs and so picks up
    // later changes too.
    if (refreshWaiting_) return;
    // With the last redraw at 100 ms and the clock at 105 ms, 11 ms are left; from 116 ms on the
    // result is zero or less and the redraw is immediate.
    const auto wait = lastRefresh_ + frameInterval - scheduler_.now();
    if (wait <= std::chrono::steady_clock::duration::zero()) {
        refresh();
        return;
    }
    refreshWaiting_ = true;
    const QPointer<AssistPanelRootView> self(this);
    // Rounded up, so that 10.4 ms left becomes a sleep of 11 ms: rounding down would ask for a
    // wake-up before the frame is over.
    MainTask::start([self, &scheduler = scheduler_, refreshes = refreshes_,
                     wait = std::chrono::ceil<std::chrono::milliseconds>(wait)](CancellationFlag) -> QCoro::Task<void> {
        co_await scheduler.sleep(wait);
        // The view may be gone after the sleep. If the count was 7 when the wait began and another
        // refresh() made it 8, this redraw is out of date and is skipped.
        if (self && self->refreshes_ == refreshes) self->refresh();
    });
}

void AssistPanelRootView::refresh() {
    if (!model_) return;
    ++refreshes_;
    refreshWaiting_ = false;
    lastRefresh_ = scheduler_.now();
    const auto inputs = AssistPanelContentInputs::read(*model_, settings_);
    // Taken from the same inputs that are drawn, so the flag describes what the panel shows.
    showsArrivingAnswer_ = inputs.state.kind() == AssistPanelViewState::Kind::streaming;
    panel_->apply(AssistPanelContentPlan::make(inputs, answerReader_));
}

void AssistPanelRootView::togglePin() {
    isPinned_ = !isPinned_;
    panel_->setPinned(isPinned_);
    // Told last, so the callback gets the new state and the button already shows it.
    if (actions_.onPinStateChange) actions_.onPinStateChange(isPinned_);
}

void AssistPanelRootView::openSettings() {
    if (actions_.onOpenSettings) actions_.onOpenSettings();
    if (actions_.onClose) actions_.onClose();
}

void AssistPanelRootView::selectRewrite(const std::string& text) {
    // Runs within the click, before the task is even queued. The task keeps its own copy of the
    // text, as the reference may not last until then.
    if (actions_.onPrepareForRewriteReplacement) actions_.onPrepareForRewriteReplacement();
    startMainTask(model_, [model = model_, text](CancellationFlag) -> QCoro::Task<void> {
        // The result is dropped: the model keeps why a replacement failed, and the panel shows it.
        if (model) co_await model->replaceSelection(text);
    });
}

void AssistPanelRootView::save() {
    startMainTask(model_, [model = model_](CancellationFlag) -> QCoro::Task<void> {
        if (model) model->saveCurrentCard();
        // Makes the lambda a coroutine, as the body awaits nothing.
        co_return;
    });
}

}  // namespace mirvel
