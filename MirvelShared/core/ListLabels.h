#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The labels that a word processor draws before the paragraphs of a list ("1. ", "a) ", "2.1. ",
// "• "): never typed, yet part of a paragraph's accessible text and printed, indented, at the
// start of its line in a plain-text copy. Put back into the document they would stand there as
// text of their own, beside the label the list still draws.
namespace mirvel::list_labels {

// The length in bytes of the label and the white space after it that begin the text; 0 for
// none. A label is a bullet, or numbers and letters in the forms of list numbering (1. 1) (1)
// 1.2. a) iv.), or numbers alone (1 2.3).
std::size_t leadingLabelLength(std::string_view text);

// The text without the indentation, label and white space that start a line, as a word
// processor prints each list paragraph in a plain-text copy. A line that is not indented keeps
// what it starts with: a label its author typed is text.
std::string withoutIndentedLabels(std::string_view text);

}  // namespace mirvel::list_labels
