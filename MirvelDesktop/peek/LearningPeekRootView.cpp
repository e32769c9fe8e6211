#include "peek/LearningPeekRootView.h"

#include "peek/LearningPeekContentView.h"
#include "peek/LearningPeekModel.h"
#include "peek/LearningPeekSizing.h"

#include <QVBoxLayout>

#include <cmath>

namespace mirvel {

LearningPeekRootView::LearningPeekRootView(LearningPeekModel& model, std::function<void()> onToggleExpansion,
                                           QWidget* parent)
    : QWidget(parent), model_(model), onToggleExpansion_(std::move(onToggleExpansion)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
    connect(&model_, &LearningPeekModel::stateChanged, this, &LearningPeekRootView::rebuild);
    connect(&model_, &LearningPeekModel::isExpandedChanged, this, &LearningPeekRootView::rebuild);
}

ScreenSize LearningPeekRootView::fittingContentSize(const ScreenRect& visibleFrame) const {
    LearningPeekContentKind kind = LearningPeekContentKind::empty;
    switch (model_.state().kind()) {
    case LearningPeekViewState::Kind::loaded:
        kind = model_.isExpanded() ? LearningPeekContentKind::expandedCard : LearningPeekContentKind::collapsedCard;
        break;
    case LearningPeekViewState::Kind::failed: kind = LearningPeekContentKind::failed; break;
    case LearningPeekViewState::Kind::empty: kind = LearningPeekContentKind::empty; break;
    }
    return mirvel::fittingContentSize(visibleFrame, kind, [&](double width, double) -> double {
        const int fittingWidth = int(std::floor(width));
        if (kind == LearningPeekContentKind::expandedCard) {
            // A throw-away copy without the scroll area tells the height of the whole card.
            const LearningPeekContentView measured(model_.state(), true, {}, false);
            return measured.heightForWidth(fittingWidth);
        }
        return heightForWidth(fittingWidth);
    });
}

void LearningPeekRootView::rebuild() {
    if (content_) {
        // The old content may hold the expand control whose click led here: it goes afterwards.
        content_->hide();
        content_->deleteLater();
    }
    const QPointer<LearningPeekRootView> self(this);
    content_ = new LearningPeekContentView(
        model_.state(), model_.isExpanded(),
        [self] {
            if (!self) return;
            self->model_.toggleExpansion();
            if (self->onToggleExpansion_) self->onToggleExpansion_();
        },
        true, this);
    layout()->addWidget(content_);
    // Shown at once, not after the layout's queued show: the peek measures it straight away.
    content_->show();
}

}  // namespace mirvel
