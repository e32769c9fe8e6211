#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// The plain characters of an RTF document (UTF-8): paragraph and line breaks become line
// feeds, tabs stay tabs, hidden destinations (font tables, pictures, field instructions) are
// left out. Nothing when the data is not RTF.
std::optional<std::string> rtfPlainText(std::string_view rtf);

}  // namespace mirvel
