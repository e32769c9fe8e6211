#pragma once

#include "platform/ScreenGeometry.h"

#include <chrono>
#include <functional>

namespace mirvel {

// The peek's sizes, in logical pixels.
namespace learningPeekMetrics {
inline constexpr double preferredContentWidth = 340;
inline constexpr ScreenSize initialContentSize{340, 184};
// Kept free on each side of the visible frame.
inline constexpr double horizontalScreenMargin = 12;
inline constexpr double verticalScreenMargin = 80;
// The messages have fixed heights; a card is at least this high.
inline constexpr double failedMessageHeight = 152;
inline constexpr double emptyMessageHeight = 184;
inline constexpr double minimumCardHeight = 196;
// An expanded card takes at most this share of the visible frame's height, and scrolls.
inline constexpr double expandedHeightShare = 0.7;
inline constexpr std::chrono::milliseconds resizeAnimationDuration{180};
}  // namespace learningPeekMetrics

// What the peek shows, as far as its size is concerned.
enum class LearningPeekContentKind { collapsedCard, expandedCard, failed, empty };

// The height the content needs at a width, given the most it may have.
using LearningPeekFittingHeight = std::function<double(double width, double heightLimit)>;

// The peek's content size on a visible frame: 340 wide (less on a narrow screen), as high as the
// content needs within the limits of its kind, never below the kind's minimum height unless the
// screen is too small for it.
ScreenSize fittingContentSize(const ScreenRect& visibleFrame, LearningPeekContentKind kind,
                              const LearningPeekFittingHeight& fittingHeight);

// The peek's frame: the size clamped into the visible frame less its margins, centred in it; on
// a screen smaller than the margins the left and bottom margins win.
ScreenRect peekFrame(const ScreenRect& visibleFrame, ScreenSize size);

}  // namespace mirvel
