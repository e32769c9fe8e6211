#pragma once

#include "model/SelectionContext.h"

#include <cstdint>
#include <string_view>

namespace mirvel::candidate_score {

// The element is a text field, text area, combo box, search or secure field.
bool hasTextEntryRole(const SelectionContext& context);
// How much the read that produced the text is trusted.
std::int64_t sourceScore(std::string_view source);
// The higher, the likelier this candidate holds the user's selection.
std::int64_t candidateScore(const SelectionContext& context, std::int64_t traversalIndex, std::string_view source);

}  // namespace mirvel::candidate_score
