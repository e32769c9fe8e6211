#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Unicode helpers shared by the whole core. All texts are UTF-8.
namespace mirvel::unicode {

// True for the white space and line-break set: general categories Zs, Zl, Zp, U+0009 to U+000D
// and U+0085.
bool isWhitespaceOrNewline(char32_t codePoint);

// The text without white space and line breaks at both ends.
std::string trimmed(std::string_view text);

// The same without copying, for texts that may be megabytes long.
std::string_view trimmedView(std::string_view text);

// Without the code points `isTrimmed` accepts at both ends.
std::string_view trimmedView(std::string_view text, bool (*isTrimmed)(char32_t));

// True for spaces (general category Zs) and tabs.
bool isSpaceOrTab(char32_t codePoint);

// True for letters and digits of any script.
bool isLetterOrDigit(char32_t codePoint);

// The trimmed text, or nothing when nothing is left.
std::optional<std::string> trimmedOrNil(std::string_view text);

// Number of user-perceived characters (extended grapheme clusters).
std::int64_t graphemeCount(std::string_view text);

// Canonical equivalence: equal after NFC normalisation. Only what follows the shared beginning
// of the two texts is normalised, so a long text compared with a slightly longer or changed
// copy costs little more than comparing its bytes.
bool canonicallyEqual(std::string_view lhs, std::string_view rhs);

// The same for texts known to agree in their first `commonPrefix` bytes.
bool canonicallyEqual(std::string_view lhs, std::string_view rhs, std::size_t commonPrefix);

// NFC form of the text.
std::string nfc(std::string_view text);

// Lower-casing without locale-specific rules (no Turkish dotless i).
std::string lowercased(std::string_view text);

// Whether `haystack` contains `needle`, ignoring letter case and diacritics. An empty needle
// is contained in nothing.
bool containsIgnoringCaseAndDiacritics(std::string_view haystack, std::string_view needle);

// Length of the text in UTF-16 code units (the unit of accessibility ranges).
std::int64_t utf16Length(std::string_view text);

// Decodes UTF-8 into code points; invalid sequences become U+FFFD.
std::u32string codePoints(std::string_view text);

// Whether the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

}  // namespace mirvel::unicode
