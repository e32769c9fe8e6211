/*
 * Ties the types found on one pasteboard item to that item's number, forming the middle level
 * between the whole pasteboard and a single type.
 */
#pragma once

#include "model/SelectionPasteboardTypeDiagnostic.h"

#include <vector>

namespace mirvel {

// One pasteboard item seen during a capture.
struct SelectionPasteboardItemDiagnostic {
    std::int64_t index = 0;
    std::vector<SelectionPasteboardTypeDiagnostic> types;

    bool operator==(const SelectionPasteboardItemDiagnostic&) const = default;
    json::Json toJson() const;
    static std::optional<SelectionPasteboardItemDiagnostic> fromJson(const json::Json& value);
};

}  // namespace mirvel
