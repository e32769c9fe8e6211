#pragma once

#include "model/LanguageMix.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace mirvel::selection_text {

// Every CR LF pair becomes LF, then every remaining CR becomes LF.
std::string unifiedLineEnds(std::string_view text);

// english without any CJK ideograph (U+4E00 to U+9FFF), chineseHeavy with fewer ASCII letters
// than ideographs, mixed otherwise; never unknown.
LanguageMix languageMix(std::string_view text);

// A one-line selection that looks like a list whose line breaks the source application dropped:
// two numbered items, or two bullet characters.
bool looksLayoutFlattened(std::string_view text);

// Non-overlapping matches of an ICU regular expression over the whole text; -1 when the
// pattern cannot be built.
std::int64_t countMatches(std::u16string_view pattern, std::string_view text);

// UTF-8 encoding of code points.
std::string utf8(std::u32string_view codePoints);

}  // namespace mirvel::selection_text
