/*
 * Compares, trims, measures, folds and validates UTF-8 texts on top of ICU. Functions that need
 * whole-text rules go through `toIcu` and `fromIcu`, while trimming, decoding and validation walk
 * the bytes in place with ICU's U8 macros, where a negative code point signals a malformed
 * sequence. Equality of `Text` ends in `canonicallyEqual`, which finds the first differing byte,
 * backs up to a place where normalisation can start anew, and normalises just the remainders.
 */
#include "core/Unicode.h"

#include "core/Text.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace mirvel {

// Texts with different bytes can be equal here, so a hash over the raw bytes would not agree with
// this equality.
bool operator==(const Text& lhs, const Text& rhs) { return unicode::canonicallyEqual(lhs.str(), rhs.str()); }

namespace unicode {
namespace {

const icu::Normalizer2& nfcNormalizer() {
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this instance; it must not be deleted.
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    return *normalizer;
}

icu::UnicodeString toIcu(std::string_view text) {
    // Ill-formed sequences turn into U+FFFD here, so converting back does not restore the original
    // bytes.
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string fromIcu(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

bool isAscii(std::string_view text) {
    for (unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

// Whether NFC of the text is NFC of the part before `position` followed by NFC of the rest:
// the character there never combines with what precedes it. A position inside a character, or
// at a malformed sequence, is no such place.
bool startsAfresh(std::string_view text, std::size_t position) {
    // Nothing follows the end, and returning here also keeps the next line from reading past the
    // text.
    if (position == text.size()) return true;
    if (U8_IS_TRAIL(static_cast<uint8_t>(text[position]))) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto offset = static_cast<int32_t>(position);
    UChar32 c;
    U8_NEXT(bytes, offset, static_cast<int32_t>(text.size()), c);
    return c >= 0 && nfcNormalizer().hasBoundaryBefore(c);
}

// Counts bytes, so the result may fall inside a character: "é" (C3 A9) and "è" (C3 A8) share one
// byte.
std::size_t commonPrefixLength(std::string_view lhs, std::string_view rhs) {
    // Block by block, so that long equal stretches are compared at memcmp's pace.
    constexpr std::size_t block = 4096;
    const std::size_t length = std::min(lhs.size(), rhs.size());
    // A block that differs leaves `index` at its start, and the byte loop then finds the exact
    // place within it.
    std::size_t index = 0;
    while (index + block <= length && std::memcmp(lhs.data() + index, rhs.data() + index, block) == 0) index += block;
    while (index < length && lhs[index] == rhs[index]) ++index;
    return index;
}

// Strips combining marks after canonical decomposition and folds case.
std::string foldForSearch(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    // Decomposition has to come first: a precomposed "é" is a letter, and only as "e" plus U+0301
    // does it have a mark to drop.
    icu::UnicodeString decomposed = nfd->normalize(toIcu(text), status);
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) stripped.append(c);
        // Code points beyond U+FFFF take two UTF-16 units, so the step is 1 or 2.
        i += U16_LENGTH(c);
    }
    stripped.foldCase(U_FOLD_CASE_DEFAULT);
    return fromIcu(stripped);
}

}  // namespace

bool isWhitespaceOrNewline(char32_t codePoint) {
    // These are control characters by general category, so the category test below would miss
    // them.
    if ((codePoint >= 0x09 && codePoint <= 0x0D) || codePoint == 0x85) return true;
    const auto type = u_charType(static_cast<UChar32>(codePoint));
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

std::string_view trimmedView(std::string_view text, bool (*isTrimmed)(char32_t)) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        // A malformed sequence ends the trimming and stays in the result.
        if (c < 0 || !isTrimmed(static_cast<char32_t>(c))) break;
        start = next;
    }
    int32_t end = length;
    // When everything was trimmed from the front, `start` equals `length`, this loop does not run
    // and the view is empty.
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, 0, previous, c);
        if (c < 0 || !isTrimmed(static_cast<char32_t>(c))) break;
        end = previous;
    }
    // The view points into the caller's buffer and is valid only as long as that is.
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

std::string_view trimmedView(std::string_view text) { return trimmedView(text, &isWhitespaceOrNewline); }

std::string trimmed(std::string_view text) { return std::string(trimmedView(text)); }

bool isSpaceOrTab(char32_t codePoint) {
    return codePoint == '\t' || u_charType(static_cast<UChar32>(codePoint)) == U_SPACE_SEPARATOR;
}

bool isLetterOrDigit(char32_t codePoint) { return u_isalnum(static_cast<UChar32>(codePoint)); }

std::optional<std::string> trimmedOrNil(std::string_view text) {
    std::string result = trimmed(text);
    if (result.empty()) return std::nullopt;
    return result;
}

std::int64_t graphemeCount(std::string_view text) {
    if (text.empty()) return 0;
    // Locale-independent rules: the root locale's character iterator.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        return std::unique_ptr<icu::BreakIterator>(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    }();
    icu::UnicodeString string = toIcu(text);
    // The iterator refers to `string` without copying it, so `string` must live through the loop;
    // the next call sets a new text before moving.
    iterator->setText(string);
    std::int64_t count = 0;
    // Each step lands on the end of one cluster, so "e" followed by U+0301 adds one.
    for (int32_t position = iterator->next(); position != icu::BreakIterator::DONE; position = iterator->next()) ++count;
    return count;
}

std::string nfc(std::string_view text) {
    // ASCII is already in NFC, which spares the round trip through UTF-16.
    if (isAscii(text)) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    return fromIcu(nfcNormalizer().normalize(toIcu(text), status));
}

bool canonicallyEqual(std::string_view lhs, std::string_view rhs) {
    return canonicallyEqual(lhs, rhs, commonPrefixLength(lhs, rhs));
}

bool canonicallyEqual(std::string_view lhs, std::string_view rhs, std::size_t commonPrefix) {
    if (commonPrefix == lhs.size() && commonPrefix == rhs.size()) return true;
    // The shared beginning normalises the same way in both texts up to the last place before the
    // first difference where normalisation starts afresh in both.
    std::size_t split = commonPrefix;
    while (split > 0 && !(startsAfresh(lhs, split) && startsAfresh(rhs, split))) --split;
    // For "café" with a precomposed "é" against "cafe" plus U+0301, the prefix and the split are
    // both 3, leaving "é" and "e" plus U+0301, which normalise alike. For "cafe" against the
    // latter the prefix is 4, but U+0301 can combine backwards, so the split moves to 3.
    lhs.remove_prefix(split);
    rhs.remove_prefix(split);
    // ASCII texts are equivalent only when identical, and these differ. That relies on
    // `commonPrefix` reaching the first difference: a smaller value could leave identical
    // remainders and still give false.
    if (isAscii(lhs) && isAscii(rhs)) return false;
    return nfc(lhs) == nfc(rhs);
}

std::string lowercased(std::string_view text) {
    icu::UnicodeString string = toIcu(text);
    string.toLower(icu::Locale::getRoot());
    return fromIcu(string);
}

bool containsIgnoringCaseAndDiacritics(std::string_view haystack, std::string_view needle) {
    // `find` reports an empty needle at position 0, which would count as a match.
    if (needle.empty()) return false;
    return foldForSearch(haystack).find(foldForSearch(needle)) != std::string::npos;
}

// A code point beyond U+FFFF counts as two: U+1F600 is four bytes in UTF-8 and gives 2.
std::int64_t utf16Length(std::string_view text) { return toIcu(text).length(); }

std::u32string codePoints(std::string_view text) {
    std::u32string result;
    // Each code point takes at least one byte, so the byte count is an upper bound.
    result.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        result.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return result;
}

bool isValidUtf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(data, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

}  // namespace unicode
}  // namespace mirvel
