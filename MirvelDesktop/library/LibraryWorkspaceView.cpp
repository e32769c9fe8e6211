/*
 * Draws the Library window: a toolbar above a splitter with the sidebar and the detail column,
 * plus the alerts. Changes in the model or the controller's view state do not touch widgets
 * directly; they queue one render(), which fetches a fresh plan and brings each part in line with
 * it. User actions travel the other way, through the controller, whose new state leads to the next
 * render. The widgets and toolbar actions must therefore exist before the first render, which the
 * constructor runs last.
 */
#include "library/LibraryWorkspaceView.h"

#include "kit/PanelDisplayText.h"
#include "kit/PanelSymbols.h"
#include "kit/PanelTextStyle.h"
#include "library/LibraryBrowserModel.h"
#include "library/LibraryDetailView.h"
#include "library/LibraryHairline.h"
#include "library/LibraryPlaceholderView.h"
#include "library/LibrarySidebarView.h"
#include "library/LibraryWorkspaceController.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirvel {
namespace {

// With the splitter's one-pixel handle, the two columns need at least 240 + 1 + 520 = 761 logical
// pixels.
constexpr int sidebarMinimumWidth = 240;
constexpr int sidebarIdealWidth = 280;
constexpr int sidebarMaximumWidth = 330;
constexpr int detailMinimumWidth = 520;
constexpr int toolbarSymbolSize = 16;

// The message of an alert as the box's informative text, which Qt reads as markup whenever it
// looks like some: a card's headline or a store's message is shown exactly as written, and wraps
// even where a model repeated one token at length.
QString informativeTextShowing(const std::string& message) {
    // The break opportunities go in before the conversion, so they are handled as part of the
    // text. The conversion escapes markup characters: a headline containing "<b>" shows those
    // three characters instead of turning bold.
    return Qt::convertFromPlainText(displayText::withBreakOpportunities(QString::fromStdString(message)),
                                    Qt::WhiteSpaceNormal);
}

// Opens the box the plan asks for when none is shown, and closes a shown one that the plan no
// longer has (its `finished` then tells the controller, as any other dismissal does).
template <typename MakeBox>
void showAlertWhile(const std::optional<LibraryWorkspacePlan::Alert>& plan, QPointer<QMessageBox>& shown, MakeBox makeBox) {
    // The guarded pointer decides whether a box is shown. A box deletes itself on closing, which
    // resets the pointer and lets a later plan open a new one. A box that is already open is not
    // rebuilt when the plan's text changes.
    if (plan && !shown) {
        shown = makeBox(*plan);
        shown->open();
    } else if (!plan && shown) {
        shown->close();
    }
}

QMessageBox* plainAlert(const LibraryWorkspacePlan::Alert& plan, QMessageBox::Icon icon, QWidget* parent) {
    auto* box = new QMessageBox(parent);
    // Ownership rests with the box itself from here on; callers keep only a guarded pointer, never
    // a plain one that would dangle after the close.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(icon);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(QString::fromStdString(plan.title));
    box->setText(QString::fromStdString(plan.title));
    box->setInformativeText(informativeTextShowing(plan.message));
    return box;
}

}  // namespace

LibraryWorkspaceView::LibraryWorkspaceView(LibraryBrowserModel& model, std::function<void()> openAssistantPanel,
                                                 bool isPinned, std::function<void()> togglePin, QWidget* parent)
    : QWidget(parent),
      model_(model),
      controller_(new LibraryWorkspaceController(model, std::move(openAssistantPanel), std::move(togglePin), this)) {
    // The pin state is set before viewStateChanged is connected, so it simply becomes part of the
    // first render.
    controller_->setPinned(isPinned);
    setWindowTitle(QStringLiteral("Library"));

    sidebar_ = new LibrarySidebarView(*controller_, this);
    sidebar_->setMinimumWidth(sidebarMinimumWidth);
    sidebar_->setMaximumWidth(sidebarMaximumWidth);

    detailColumn_ = new QStackedWidget(this);
    detailColumn_->setMinimumWidth(detailMinimumWidth);
    detailColumn_->setBackgroundRole(QPalette::Base);
    detailColumn_->setAutoFillBackground(true);
    detailPlaceholder_ = new LibraryPlaceholderView(detailColumn_);
    detailColumn_->addWidget(detailPlaceholder_);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);
    split->addWidget(sidebar_);
    split->addWidget(detailColumn_);
    // Extra width goes to the detail column alone, so the sidebar keeps its width while the window
    // grows.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // The second size, 10 * 280 = 2800, is a weight more than a width: the splitter fits both
    // sizes into the room it has, within each column's limits.
    split->setSizes({sidebarIdealWidth, 10 * sidebarIdealWidth});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolbar());
    layout->addWidget(new LibraryHairline(this));
    layout->addWidget(split, 1);

    // The shortcut answers only while the focus is in this view or one of its children, and takes
    // the same path as the toolbar's Delete Card.
    auto* deleteCommand = new QShortcut(QKeySequence::Delete, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(deleteCommand, &QShortcut::activated, controller_, &LibraryWorkspaceController::requestDeletionOfSelectedCard);

    // One loop can connect all of these because the signals share one signature; a signal with
    // other parameters would not fit in the list.
    for (auto signal : {&LibraryBrowserModel::cardsChanged, &LibraryBrowserModel::isLoadingChanged,
                        &LibraryBrowserModel::errorMessageChanged, &LibraryBrowserModel::searchTextChanged,
                        &LibraryBrowserModel::selectedCardIDChanged}) {
        connect(&model_, signal, this, &LibraryWorkspaceView::scheduleRender);
    }
    connect(controller_, &LibraryWorkspaceController::viewStateChanged, this, &LibraryWorkspaceView::scheduleRender);
    // Called directly and not queued, so the view is already filled when the constructor returns.
    render();
}

void LibraryWorkspaceView::setPinned(bool isPinned) { controller_->setPinned(isPinned); }

LibraryWorkspacePlan LibraryWorkspaceView::plan() const { return controller_->plan(); }

LibraryDetailView* LibraryWorkspaceView::detailView() const { return detailView_; }
QMessageBox* LibraryWorkspaceView::deletionConfirmation() const { return deletionConfirmation_; }
QMessageBox* LibraryWorkspaceView::errorAlert() const { return errorAlert_; }
QMessageBox* LibraryWorkspaceView::closeConfirmation() const { return closeConfirmation_; }

void LibraryWorkspaceView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The icons depend on the device pixel ratio, which may differ from the one seen during
    // construction once the window is on a screen.
    updateToolbarIcons();
    controller_->viewAppeared();
}

void LibraryWorkspaceView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    controller_->viewDisappeared();
}

void LibraryWorkspaceView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The symbols are drawn from the palette, so a theme change needs new icons.
    if (event->type() == QEvent::PaletteChange) updateToolbarIcons();
}

// Creates the toolbar and the actions that renderToolbar() and updateToolbarIcons() use, so it
// must run before either. Icons and the pin button's title are left to them.
QToolBar* LibraryWorkspaceView::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(toolbarSymbolSize, toolbarSymbolSize));
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar_->setContentsMargins(8, 4, 8, 4);
    toolbar_->setFont(panelFont(13, QFont::Normal));

    auto* title = new QLabel(QStringLiteral("Library"), toolbar_);
    title->setFont(panelFont(15, QFont::DemiBold));
    title->setContentsMargins(6, 0, 0, 0);
    toolbar_->addWidget(title);
    auto* spacer = new QWidget(toolbar_);
    // The expanding spacer takes up the free width and pushes the actions to the right of the
    // title.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar_->addWidget(spacer);

    deleteAction_ = toolbar_->addAction(QStringLiteral("Delete Card"));
    deleteAction_->setToolTip(QStringLiteral("Delete selected card"));
    connect(deleteAction_, &QAction::triggered, controller_, &LibraryWorkspaceController::requestDeletionOfSelectedCard);

    pinAction_ = toolbar_->addAction(QString());
    connect(pinAction_, &QAction::triggered, controller_, &LibraryWorkspaceController::togglePin);

    quickAssistAction_ = toolbar_->addAction(QStringLiteral("Quick Assist"));
    connect(quickAssistAction_, &QAction::triggered, controller_, &LibraryWorkspaceController::openAssistantPanel);
    // The one button whose symbol does not say what it does carries its title too.
    if (auto* button = qobject_cast<QToolButton*>(toolbar_->widgetForAction(quickAssistAction_))) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }

    refreshAction_ = toolbar_->addAction(QStringLiteral("Refresh"));
    refreshAction_->setToolTip(QStringLiteral("Refresh library"));
    connect(refreshAction_, &QAction::triggered, controller_, &LibraryWorkspaceController::refresh);

    // Buttons that show only an icon need a spoken name. The pin button is left out because its
    // name changes with its state and is set by renderToolbar().
    for (QAction* action : {deleteAction_, quickAssistAction_, refreshAction_}) {
        toolbar_->widgetForAction(action)->setAccessibleName(action->text());
    }
    return toolbar_;
}

// Merges a burst of signals into one redraw. If a model update changes the cards, the selection
// and the loading flag in turn, the first signal queues render() and the other two return at once;
// the render then sees the final state instead of a half-finished one.
void LibraryWorkspaceView::scheduleRender() {
    if (isRenderPending_) return;
    isRenderPending_ = true;
    QMetaObject::invokeMethod(this, &LibraryWorkspaceView::render, Qt::QueuedConnection);
}

void LibraryWorkspaceView::render() {
    // Cleared before any drawing, so a change signalled while the widgets are being updated queues
    // another render and is not lost.
    isRenderPending_ = false;
    const LibraryWorkspacePlan plan = controller_->plan();
    sidebar_->render(plan.sidebar, model_.searchText());
    renderDetail(plan);
    renderToolbar(plan.toolbar);
    renderAlerts(plan);
}

void LibraryWorkspaceView::renderDetail(const LibraryWorkspacePlan& plan) {
    if (!plan.detailCard) {
        // Deleting the view also removes it from the stack, and with no view left, detailView()
        // has no card to report.
        delete detailView_;
        detailPlaceholder_->showUnavailable(*plan.detailPlaceholder);
        detailColumn_->setCurrentWidget(detailPlaceholder_);
        return;
    }
    const ScenarioCard& card = *plan.detailCard;
    // The same card keeps its view, and with it whatever the note editor holds. Its content is
    // passed on only if it differs, so a reload that brings back an identical card leaves the view
    // untouched.
    if (detailView_ && detailView_->card().id == card.id) {
        if (!(detailView_->card() == card)) detailView_->setCard(card);
    } else {
        // Another card: a new view, whose note editor starts closed.
        delete detailView_;
        detailView_ = new LibraryDetailView(card, model_, detailColumn_);
        detailColumn_->addWidget(detailView_);
    }
    detailColumn_->setCurrentWidget(detailView_);
}

void LibraryWorkspaceView::renderToolbar(const LibraryWorkspacePlan::Toolbar& plan) {
    deleteAction_->setEnabled(plan.canDeleteCard);
    pinAction_->setText(QString::fromStdString(plan.pinTitle));
    pinAction_->setToolTip(QString::fromStdString(plan.pinTooltip));
    toolbar_->widgetForAction(pinAction_)->setAccessibleName(QString::fromStdString(plan.pinTooltip));
    // Icons are redrawn only when the symbol changes, for example from "pin" to "pin.fill". The
    // new symbol is stored first because updateToolbarIcons() reads it from the field.
    if (pinSymbol_ != plan.pinSymbol) {
        pinSymbol_ = plan.pinSymbol;
        updateToolbarIcons();
    }
}

// Each box reports its end through `finished`, and the controller then clears the matching state.
// Without that, the next plan would still ask for the alert and open it again.
void LibraryWorkspaceView::renderAlerts(const LibraryWorkspacePlan& plan) {
    showAlertWhile(plan.deletionConfirmation, deletionConfirmation_, [this](const LibraryWorkspacePlan::Alert& alert) {
        QMessageBox* box = plainAlert(alert, QMessageBox::Warning, this);
        QPushButton* remove = box->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
        QPushButton* cancel = box->addButton(QMessageBox::Cancel);
        // Cancel is both the default and the escape button, so neither Enter nor Escape on the
        // freshly opened box deletes the card.
        box->setDefaultButton(cancel);
        box->setEscapeButton(cancel);
        connect(box, &QMessageBox::finished, controller_, [controller = controller_, box, remove] {
            // Anything but the Delete button counts as a cancel, including a box closed by
            // showAlertWhile().
            if (box->clickedButton() == remove) {
                controller->confirmDeletion();
            } else {
                controller->cancelDeletion();
            }
        });
        return box;
    });

    showAlertWhile(plan.errorAlert, errorAlert_, [this](const LibraryWorkspacePlan::Alert& alert) {
        QMessageBox* box = plainAlert(alert, QMessageBox::Warning, this);
        box->setStandardButtons(QMessageBox::Ok);
        connect(box, &QMessageBox::finished, controller_, &LibraryWorkspaceController::dismissError);
        return box;
    });
    // A second failure can arrive while the alert is open. The box stays and takes the newer
    // message; for a box opened just above, this sets the same text again.
    if (plan.errorAlert && errorAlert_) errorAlert_->setInformativeText(informativeTextShowing(plan.errorAlert->message));

    showAlertWhile(plan.closeConfirmation, closeConfirmation_, [this](const LibraryWorkspacePlan::Alert& alert) {
        QMessageBox* box = plainAlert(alert, QMessageBox::Warning, this);
        box->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Save);
        box->setEscapeButton(QMessageBox::Cancel);
        connect(box, &QMessageBox::finished, controller_, [controller = controller_, box] {
            // A close without a choice falls to the default branch, so the window stays open and
            // the notes are kept.
            switch (box->standardButton(box->clickedButton())) {
            case QMessageBox::Save: controller->saveNotesAndClose(); break;
            case QMessageBox::Discard: controller->discardNotesAndClose(); break;
            default: controller->cancelClose(); break;
            }
        });
        return box;
    });
}

// Rebuilds the whole icon set for the current palette and pixel ratio. The pin's symbol comes from
// the last rendered plan, so this can also run between renders, on a show or a palette change.
void LibraryWorkspaceView::updateToolbarIcons() {
    const qreal ratio = devicePixelRatioF();
    const auto icon = [&](const std::string& symbol) {
        return panelSymbols::buttonIcon(QString::fromStdString(symbol), palette(), toolbarSymbolSize, ratio);
    };
    deleteAction_->setIcon(icon("trash"));
    pinAction_->setIcon(icon(pinSymbol_));
    quickAssistAction_->setIcon(icon("sparkles.rectangle.stack"));
    refreshAction_->setIcon(icon("arrow.clockwise"));
}

}  // namespace mirvel
