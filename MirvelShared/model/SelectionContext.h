#pragma once

#include "core/Instant.h"
#include "core/Json.h"
#include "model/LanguageMix.h"
#include "model/SelectionCaptureDiagnostics.h"
#include "model/SelectionEdges.h"
#include "model/SelectionEditability.h"

#include <cstdint>
#include <optional>

namespace mirvel {

// One captured selection, carried from the capture service to the assistance engine.
struct SelectionContext {
    Text selectedText;
    std::optional<Text> sourceAppHint;
    std::optional<Text> sourcePageHint;
    SelectionEditability editability = SelectionEditability::unknown;
    std::int64_t selectionLength = 0;
    LanguageMix languageMix = LanguageMix::unknown;
    std::optional<Text> focusedElementRole;
    std::optional<Text> focusedElementSubrole;
    Instant capturedAt;
    std::optional<SelectionCaptureDiagnostics> captureDiagnostics;
    // What the capture trimmed off `selectedText`; a rewrite is put back between these edges.
    SelectionEdges selectionEdges;
    // The capture could not confirm that `selectedText` is the whole selection: a reading joined
    // from several elements of the source, or of an element the selection may go on beyond, that
    // no copy of the selection could be checked against. It may be answered; a rewrite must not
    // replace the selection, which may hold text the answer never saw.
    bool unconfirmed = false;

    // The builder every capture uses: without a length, the length is the number of
    // user-perceived characters of the text.
    static SelectionContext make(Text selectedText, std::optional<Text> sourceAppHint,
                                 std::optional<Text> sourcePageHint, SelectionEditability editability,
                                 std::optional<std::int64_t> selectionLength, LanguageMix languageMix,
                                 std::optional<Text> focusedElementRole, std::optional<Text> focusedElementSubrole,
                                 Instant capturedAt,
                                 std::optional<SelectionCaptureDiagnostics> captureDiagnostics = std::nullopt);

    // The assist panel's built-in preview contexts.
    static SelectionContext previewWriting(Instant capturedAt);
    static SelectionContext previewReading(Instant capturedAt);

    bool operator==(const SelectionContext&) const = default;
    json::Json toJson() const;
    static std::optional<SelectionContext> fromJson(const json::Json& value);
};

}  // namespace mirvel
