/*
 * Records a pasteboard type by its name and lengths, with no field for the content itself.
 */
#pragma once

#include "core/Json.h"

#include <cstdint>
#include <optional>

namespace mirvel {

// One pasteboard type seen during a capture.
struct SelectionPasteboardTypeDiagnostic {
    Text name;
    // Both lengths are optional, so a length that was not recorded stays distinct from a length of
    // zero.
    std::optional<std::int64_t> stringLength;
    std::optional<std::int64_t> dataLength;

    bool operator==(const SelectionPasteboardTypeDiagnostic&) const = default;
    json::Json toJson() const;
    static std::optional<SelectionPasteboardTypeDiagnostic> fromJson(const json::Json& value);
};

}  // namespace mirvel
