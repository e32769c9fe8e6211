#pragma once

#include "model/SelectionContext.h"

#include <optional>

// The pure decisions of a capture: cleaning a captured text, whether a capture of doubtful
// editability is read again, and which of two readings to keep.
namespace mirvel::selection_stabilization {

// Unified line ends and trimmed; nothing when empty or only "null" / "undefined".
std::optional<SelectionContext> sanitizedContext(const SelectionContext& context);

bool hasContainerRole(const SelectionContext& context);
bool shouldStabilize(const SelectionContext& initial);
bool prefersRecapture(const SelectionContext& recapture, const SelectionContext& initial);
// The re-capture, keeping the initial text when it kept more of the layout.
SelectionContext mergedContext(const SelectionContext& initial, const SelectionContext& recapture);

}  // namespace mirvel::selection_stabilization
