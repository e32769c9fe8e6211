#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// The paragraphs of a model's text: runs of non-blank lines separated by one or more blank
// lines. Line endings of any platform count alike; single line breaks stay inside a paragraph,
// each line trimmed of spaces and tabs, each paragraph of white space. Blank text gives none.
std::vector<std::string> panelParagraphs(std::string_view text);

}  // namespace mirvel
