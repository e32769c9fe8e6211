#pragma once

#include "model/SelectionCandidateDiagnostic.h"
#include "model/SelectionPasteboardDiagnostics.h"

namespace mirvel {

// How a selection was found: the candidates and pasteboard contents a capture examined.
struct SelectionCaptureDiagnostics {
    std::optional<std::int64_t> selectedCandidateIndex;
    std::vector<SelectionCandidateDiagnostic> candidates;
    std::optional<SelectionPasteboardDiagnostics> pasteboard;

    bool operator==(const SelectionCaptureDiagnostics&) const = default;
    json::Json toJson() const;
    static std::optional<SelectionCaptureDiagnostics> fromJson(const json::Json& value);
};

}  // namespace mirvel
