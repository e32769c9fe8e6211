/*
 * Stateless helpers over UTF-8 selection text: they unify line ends, weigh Chinese against
 * English, count regular-expression matches and encode code points. looksLayoutFlattened ties
 * several together: it unifies and trims the text, counts numbered items with countMatches, then
 * counts bullets among the decoded code points.
 */
#include "capture/SelectionTextRules.h"

#include "core/Unicode.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace mirvel::selection_text {

std::string unifiedLineEnds(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '\r') {
            result.push_back(text[index]);
            continue;
        }
        result.push_back('\n');
        // Skips the LF of a pair whose CR has already given its line end: "a\r\nb" becomes "a\nb",
        // while "a\r\rb" keeps two line ends.
        if (index + 1 < text.size() && text[index + 1] == '\n') ++index;
    }
    return result;
}

LanguageMix languageMix(std::string_view text) {
    std::int64_t asciiLetters = 0;
    std::int64_t ideographs = 0;
    for (const char32_t codePoint : unicode::codePoints(text)) {
        if ((codePoint >= U'a' && codePoint <= U'z') || (codePoint >= U'A' && codePoint <= U'Z')) ++asciiLetters;
        if (codePoint >= 0x4E00 && codePoint <= 0x9FFF) ++ideographs;
    }
    if (ideographs == 0) return LanguageMix::english;
    // A tie is mixed: two letters beside two ideographs give mixed, beside three chineseHeavy.
    // Digits and punctuation count for neither side.
    return asciiLetters < ideographs ? LanguageMix::chineseHeavy : LanguageMix::mixed;
}

std::int64_t countMatches(std::u16string_view pattern, std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    // Aliases the caller's characters without copying them; false says that they need not end in a
    // NUL.
    const icu::UnicodeString patternText(false, pattern.data(), static_cast<int32_t>(pattern.size()));
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(patternText, 0, status));
    if (U_FAILURE(status) || !compiled) return -1;
    const auto subject = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The matcher refers to both subject and compiled, so they are declared before it and
    // destroyed after it.
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(subject, status));
    if (U_FAILURE(status) || !matcher) return -1;
    std::int64_t count = 0;
    while (matcher->find(status) && U_SUCCESS(status)) ++count;
    return count;
}

bool looksLayoutFlattened(std::string_view text) {
    const std::string line = unicode::trimmed(unifiedLineEnds(text));
    // Tested after trimming, so a line end at the edge of a one-line selection does not make it
    // multi-line.
    if (line.find('\n') != std::string::npos) return false;
    // "1. Milk 2. Eggs" gives two matches and so counts as flattened. The lookbehind keeps a match
    // from starting inside a longer number. A failed pattern's -1 is not above 1 and falls through
    // to the bullets.
    if (countMatches(u"(?<![0-9])(?:[1-9][0-9]*)\\.\\s*\\S", line) > 1) return true;
    const std::u32string scalars = unicode::codePoints(line);
    const auto bullets = std::count_if(scalars.begin(), scalars.end(), [](char32_t codePoint) {
        return codePoint == 0x2022 || codePoint == 0x25E6 || codePoint == 0x25AA || codePoint == 0x25CF ||
               codePoint == 0x25CB;
    });
    return bullets >= 2;
}

std::string utf8(std::u32string_view codePoints) {
    // The lead byte holds the top bits and each following byte six more: U+2022 becomes E2 80 A2.
    std::string result;
    for (const char32_t codePoint : codePoints) {
        if (codePoint < 0x80) {
            result.push_back(static_cast<char>(codePoint));
        } else if (codePoint < 0x800) {
            result.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
            result.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        } else if (codePoint < 0x10000) {
            result.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
            result.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        } else {
            result.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
            result.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        }
    }
    return result;
}

}  // namespace mirvel::selection_text
