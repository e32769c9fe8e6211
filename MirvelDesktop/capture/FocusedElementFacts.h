#pragma once

#include "model/SelectionEditability.h"

namespace mirvel {

// What the element that holds a source application's focus tells of the source, read before its
// selection, which may use up the read time of a slow application: a copy of the selection then
// still knows where it came from.
struct FocusedElementFacts {
    SelectionEditability editability = SelectionEditability::unknown;
    // The element lies in a word processor's document of paragraph elements, or holds one just
    // below it (the pane around the page holds the focus in some). Its plain-text paste
    // makes a paragraph of each line and drops the line break that ends a text; its plain-text
    // copy prints the label of each list paragraph, indented, which the paragraph's text does not
    // hold.
    bool inWordProcessorDocument = false;

    bool operator==(const FocusedElementFacts&) const = default;
};

}  // namespace mirvel
