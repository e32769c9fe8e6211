/*
 * Groups the per-item records of one pasteboard reading under a total, as a value that can be
 * compared and turned to and from JSON.
 */
#pragma once

#include "model/SelectionPasteboardItemDiagnostic.h"

namespace mirvel {

// The pasteboard contents a capture examined.
struct SelectionPasteboardDiagnostics {
    // Held separately from `items`; nothing in this struct keeps it equal to `items.size()`.
    std::int64_t itemCount = 0;
    std::vector<SelectionPasteboardItemDiagnostic> items;

    bool operator==(const SelectionPasteboardDiagnostics&) const = default;
    json::Json toJson() const;
    static std::optional<SelectionPasteboardDiagnostics> fromJson(const json::Json& value);
};

}  // namespace mirvel
