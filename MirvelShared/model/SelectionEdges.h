#pragma once

#include "core/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// The white space and line breaks at the two ends of a selection, exactly as the source
// application gave them. The model is asked about the selection without them; a rewrite goes
// back between them, so that a space or a line break the user selected along stays in the
// document.
struct SelectionEdges {
    std::string leading;
    std::string trailing;
    // The source's plain-text paste makes a paragraph of each line and ends the last one where
    // the text ends, dropping the line break after it (a word processor's): a text that goes back
    // ending in a line break is given one more.
    bool pasteDropsFinalLineBreak = false;

    // The edges of a selection as read, untrimmed.
    static SelectionEdges of(std::string_view selection);
    // These edges outside the edges found further in: a selection trimmed in two steps has the
    // edges of both, the outer ones outermost; what either knows of the source holds for both.
    SelectionEdges enclosing(const SelectionEdges& inner) const;
    // The text between these edges, as the source is to be given it.
    std::string around(std::string_view text) const;
    bool empty() const { return *this == SelectionEdges{}; }

    bool operator==(const SelectionEdges&) const = default;
    json::Json toJson() const;
    static std::optional<SelectionEdges> fromJson(const json::Json& value);
};

}  // namespace mirvel
