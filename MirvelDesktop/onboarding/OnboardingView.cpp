/*
 * Lays out the onboarding content and ties its controls to the view model. Clicks and the tick box
 * call the model's methods; the model answers with its changed signal, and apply() then copies a
 * fresh plan into the access card, the box and Start. Readiness is also read again on the first
 * showing and when the application becomes active. The view owns the model, while the widgets
 * belong to their Qt parents.
 */
#include "onboarding/OnboardingView.h"

#include "kit/PanelColors.h"
#include "kit/PanelLabel.h"
#include "onboarding/OnboardingAccessCard.h"
#include "onboarding/OnboardingAppLogo.h"
#include "onboarding/OnboardingBackdrop.h"
#include "onboarding/OnboardingButton.h"
#include "onboarding/OnboardingFont.h"
#include "onboarding/OnboardingLook.h"
#include "onboarding/OnboardingModeCard.h"
#include "onboarding/OnboardingPalette.h"
#include "onboarding/OnboardingPosterHero.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace mirvel {
namespace {

// The middle row adds up to the view's full width: 32 + 588 for the poster + 24 between + 324 + 32
// = 1000. A change to one of these needs a change to another.
constexpr int sideInset = 32;
constexpr int modeColumnWidth = 324;

// Only the three opacities come from the plan; the hues and the font are the same in every state.
OnboardingButton::Look startLook(const OnboardingStartLook& look) {
    return {.fill = panelColors::withOpacity(onboardingPalette::accent(), look.fillOpacity),
            .border = panelColors::withOpacity(Qt::white, look.borderOpacity),
            .label = panelColors::withOpacity(Qt::white, look.labelOpacity),
            .font = onboardingFont(14, QFont::DemiBold),
            .symbol = {}};
}

}  // namespace

OnboardingView::OnboardingView(std::unique_ptr<OnboardingViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    // Set before the children are built, which inherit the palette and the font unless they set
    // their own.
    setPalette(onboardingLook::windowPalette());
    setFont(onboardingFont(13, QFont::Normal));
    setFixedSize(width, height);
    // The window opens with the view itself holding the focus, as a window with a default button
    // does: Return reaches Start at once, and no button shows a focus ring until Tab moves there.
    setFocusPolicy(Qt::ClickFocus);

    // Created before its siblings, so it is stacked beneath them. It is not in the layout, so its
    // geometry is set by hand here and in resizeEvent.
    backdrop_ = new OnboardingBackdrop(this);
    backdrop_->setGeometry(rect());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(buildMiddle());
    column->addWidget(buildBottom());
    // Takes the height left over, so the three sections keep to the top.
    column->addStretch(1);

    connect(model_.get(), &OnboardingViewModel::changed, this, &OnboardingView::apply);
    // A permission given in another application sends no signal here; coming back to Mirvel is
    // when it gets noticed. With `this` as context, the connection ends with the view.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) model_->refreshReadiness();
    });
    // The widgets that apply() fills exist only after the build calls above, and the model has not
    // emitted anything yet, so the first state is put in by hand.
    apply();
}

OnboardingView::~OnboardingView() = default;

QWidget* OnboardingView::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(sideInset, 42, sideInset, 14);
    row->setSpacing(10);
    row->addWidget(new OnboardingAppLogo(header));
    row->addWidget(selectablePanelLabel(QStringLiteral("Mirvel"), onboardingFont(22, QFont::DemiBold),
                                        PanelForeground::primary, header));
    row->addStretch(1);
    return header;
}

QWidget* OnboardingView::buildMiddle() {
    auto* middle = new QWidget(this);
    auto* row = new QHBoxLayout(middle);
    row->setContentsMargins(sideInset, 2, sideInset, 0);
    row->setSpacing(24);
    row->addWidget(new OnboardingPosterHero(middle), 0, Qt::AlignTop);

    auto* modes = new QWidget(middle);
    // As tall as the poster beside it, so the two columns end level.
    modes->setFixedSize(modeColumnWidth, OnboardingPosterHero::height);
    auto* stack = new QVBoxLayout(modes);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(7);
    heading->addWidget(selectablePanelLabel(QStringLiteral("One shortcut, three modes"),
                                            onboardingFont(19, QFont::DemiBold), PanelForeground::primary, modes));
    heading->addWidget(selectablePanelLabel(
        QStringLiteral("Select text anywhere. Mirvel understands the context and brings the right help forward."),
        onboardingFont(13, QFont::Normal), PanelForeground::secondary, modes));
    stack->addLayout(heading);
    stack->addSpacing(20);
    // Pushes the cards to the foot of the column while the heading stays at its top, with at least
    // the 20 pixels above between them.
    stack->addStretch(1);
    auto* cards = new QVBoxLayout;
    cards->setSpacing(10);
    for (const OnboardingModeCardPlan& mode : model_->plan().modes) cards->addWidget(new OnboardingModeCard(mode, modes));
    stack->addLayout(cards);
    row->addWidget(modes, 0, Qt::AlignTop);
    return middle;
}

QWidget* OnboardingView::buildBottom() {
    auto* bottom = new QWidget(this);
    auto* stack = new QVBoxLayout(bottom);
    stack->setContentsMargins(sideInset, 20, sideInset, 20);
    stack->setSpacing(20);

    accessCard_ = new OnboardingAccessCard(bottom);
    // The model is the receiver of the connections in this method. As a member it is destroyed
    // before QWidget deletes the child widgets, and Qt drops the connections with it, so a dying
    // button cannot call into it.
    connect(&accessCard_->openSettingsButton(), &OnboardingButton::clicked, model_.get(),
            &OnboardingViewModel::requestAccessibilityAccess);
    connect(&accessCard_->refreshButton(), &OnboardingButton::clicked, model_.get(),
            &OnboardingViewModel::refreshReadiness);
    stack->addWidget(accessCard_);

    auto* bar = new QWidget(bottom);
    bar->setFixedHeight(OnboardingButton::height);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(12);
    suppressionBox_ = new QCheckBox(QStringLiteral("Don't show this again"), bar);
    suppressionBox_->setFont(onboardingFont(13, QFont::Normal));
    connect(suppressionBox_, &QCheckBox::toggled, model_.get(), &OnboardingViewModel::setSuppressesFutureOnboarding);
    row->addWidget(suppressionBox_);
    row->addStretch(1);
    // The look given here is provisional; apply() sets it again, together with the enabled state,
    // before the constructor ends.
    startButton_ = new OnboardingButton(QStringLiteral("Start"), startLook(model_->plan().startLook), bar);
    connect(startButton_, &OnboardingButton::clicked, model_.get(), &OnboardingViewModel::start);
    row->addWidget(startButton_);
    stack->addWidget(bar);
    return bottom;
}

// Takes one plan for all the widgets, so they show the same moment of the model's state.
void OnboardingView::apply() {
    const OnboardingContentPlan plan = model_->plan();
    accessCard_->apply(plan);
    // This cannot loop. A tick by the user sets the model, whose changed signal leads back here,
    // where setChecked with the value already shown emits nothing. If the value did differ,
    // toggled would hand the model its own value, which it ignores.
    suppressionBox_->setChecked(plan.suppressesFutureOnboarding);
    startButton_->setLook(startLook(plan.startLook));
    startButton_->setEnabled(plan.startEnabled);
}

void OnboardingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events also come when a minimised window is restored; taking the focus again then would
    // move it away from where the user left it.
    if (hasAppeared_) return;
    hasAppeared_ = true;
    setFocus(Qt::ActiveWindowFocusReason);
    // The readiness given to the model dates from before the window was shown and may be out of
    // date by now.
    model_->refreshReadiness();
}

void OnboardingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    backdrop_->setGeometry(rect());
}

// Keys that a focused child leaves unhandled arrive here too, since Qt passes ignored key events
// to the parent. Key_Return is the main key and Key_Enter the one on the keypad.
void OnboardingView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && startButton_->isEnabled()) {
        // Goes through the button's clicked signal, so the keyboard and the mouse end up in the
        // same model call.
        startButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace mirvel
