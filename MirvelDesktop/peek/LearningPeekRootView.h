#pragma once

#include "peek/LearningPeekContentView.h"
#include "platform/ScreenGeometry.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace mirvel {

class LearningPeekModel;

// The peek's hosted content over its model: the content view of the model's state, built anew
// whenever the state or the expansion changes (so an expanded card starts at its top), with
// the expanded card scrolling. The expand control toggles the model and then tells the
// controller, in this order.
class LearningPeekRootView : public QWidget {
    Q_OBJECT

public:
    LearningPeekRootView(LearningPeekModel& model, std::function<void()> onToggleExpansion, QWidget* parent = nullptr);

    LearningPeekContentView& content() const { return *content_; }

    // The size the peek's content takes on a screen of this visible frame: the limits of what
    // is shown, and the height its texts need within them (an expanded card measured whole,
    // without its scroll area).
    ScreenSize fittingContentSize(const ScreenRect& visibleFrame) const;

private:
    void rebuild();

    LearningPeekModel& model_;
    std::function<void()> onToggleExpansion_;
    QPointer<LearningPeekContentView> content_;
};

}  // namespace mirvel
