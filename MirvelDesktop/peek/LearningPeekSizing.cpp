/*
 * Computes the peek's size and place from plain numbers, without touching a widget.
 * fittingContentSize settles the size from the content, then peekFrame places it. Both use the
 * same maximum helpers, so a size worked out for one visible frame passes unchanged through
 * peekFrame for that frame.
 */
#include "peek/LearningPeekSizing.h"

#include <algorithm>
#include <cmath>

namespace mirvel {
namespace {

using namespace learningPeekMetrics;

double maximumWidth(const ScreenRect& visibleFrame) {
    // The margins take 24 in all; a narrower frame gives 0, not a negative width.
    return std::max(0.0, visibleFrame.width - 2 * horizontalScreenMargin);
}

double maximumHeight(const ScreenRect& visibleFrame) {
    return std::max(0.0, visibleFrame.height - 2 * verticalScreenMargin);
}

double heightLimit(const ScreenRect& visibleFrame, LearningPeekContentKind kind) {
    const double maximum = maximumHeight(visibleFrame);
    switch (kind) {
    case LearningPeekContentKind::failed: return std::min(maximum, failedMessageHeight);
    case LearningPeekContentKind::empty: return std::min(maximum, emptyMessageHeight);
    // On a frame 1000 high the margins allow 840 and the share 700, so 700 holds; at 400 high the
    // margins are stricter, with 240 against 280.
    case LearningPeekContentKind::expandedCard: return std::min(maximum, expandedHeightShare * visibleFrame.height);
    case LearningPeekContentKind::collapsedCard: return maximum;
    }
    return maximum;
}

double minimumHeight(LearningPeekContentKind kind) {
    switch (kind) {
    case LearningPeekContentKind::failed: return failedMessageHeight;
    case LearningPeekContentKind::empty: return emptyMessageHeight;
    case LearningPeekContentKind::collapsedCard:
    case LearningPeekContentKind::expandedCard: return minimumCardHeight;
    }
    return minimumCardHeight;
}

}  // namespace

ScreenSize fittingContentSize(const ScreenRect& visibleFrame, LearningPeekContentKind kind,
                              const LearningPeekFittingHeight& fittingHeight) {
    const double limit = heightLimit(visibleFrame, kind);
    const double width = std::min(maximumWidth(visibleFrame), preferredContentWidth);
    const double fitting = std::ceil(fittingHeight(width, limit));
    // The limit is applied last and so beats the minimum: on a frame 300 high a card gets 140, not
    // 196. For the messages, limit and minimum start from the same number, so the measured height
    // has no effect.
    return {width, std::min(limit, std::max(fitting, minimumHeight(kind)))};
}

ScreenRect peekFrame(const ScreenRect& visibleFrame, ScreenSize size) {
    const double width = std::min(size.width, maximumWidth(visibleFrame));
    const double height = std::min(size.height, maximumHeight(visibleFrame));
    // On a frame from 0 to 1440 a width of 340 starts at 720 - 170 = 550. On one only 20 wide the
    // width is 0 and the inner minimum gives 8, which the left margin raises to 12.
    const double x = std::max(visibleFrame.minX() + horizontalScreenMargin,
                              std::min(visibleFrame.maxX() - horizontalScreenMargin - width, visibleFrame.midX() - width / 2));
    const double y = std::max(visibleFrame.minY() + verticalScreenMargin,
                              std::min(visibleFrame.maxY() - verticalScreenMargin - height, visibleFrame.midY() - height / 2));
    return {x, y, width, height};
}

}  // namespace mirvel
