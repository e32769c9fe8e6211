/*
 * Describes one element looked at during a capture, with its score, text measures and place among
 * its parents. It is plain data that compares field by field.
 */
#pragma once

#include "core/Json.h"
#include "model/SelectionEditability.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirvel {

// One candidate element a capture examined.
struct SelectionCandidateDiagnostic {
    std::int64_t index = 0;
    // Empty means no score was recorded, which is distinct from a score of 0.
    std::optional<std::int64_t> score;
    std::optional<Text> role;
    std::optional<Text> subrole;
    SelectionEditability editability = SelectionEditability::unknown;
    std::int64_t selectedTextLength = 0;
    std::optional<Text> selectedTextSource;
    std::optional<Text> selectedRange;
    // Optional, unlike selectedTextLength, which is always present and starts at 0.
    std::optional<std::int64_t> valueLength;
    std::optional<Text> frameDescription;
    std::vector<Text> parentChain;

    bool operator==(const SelectionCandidateDiagnostic&) const = default;
    json::Json toJson() const;
    static std::optional<SelectionCandidateDiagnostic> fromJson(const json::Json& value);
};

}  // namespace mirvel
