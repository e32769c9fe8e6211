/*
 * Recognises list labels at the start of a line and strips them from indented lines. A label is a
 * marker that ends at the first space or tab and is either a single bullet character or a chain of
 * numbering runs. Text is handled as bytes, except that a bullet is judged by its code point, as
 * it may take several bytes.
 */
#include "core/ListLabels.h"

#include "core/Unicode.h"

#include <algorithm>
#include <cctype>

namespace mirvel::list_labels {
namespace {

// Numbering in figures runs to a few digits; in letters it is one letter (a, B), the same one
// repeated (aa), or a roman numeral (iv, XII), which words almost never are.
constexpr std::size_t longestNumberingRun = 5;
constexpr std::string_view romanLower = "ivxlcdm";
constexpr std::string_view romanUpper = "IVXLCDM";
// Opening brackets and quotation marks standing alone are taken as text, not as a bullet.
constexpr std::u32string_view notBullets = U"([{<\"'\u201C\u2018";

bool isSpaceOrTab(char character) { return character == ' ' || character == '\t'; }

bool isBullet(std::string_view marker) {
    const std::u32string codePoints = unicode::codePoints(marker);
    if (codePoints.size() != 1) return false;
    const char32_t bullet = codePoints.front();
    return !unicode::isLetterOrDigit(bullet) && !unicode::isWhitespaceOrNewline(bullet) &&
           notBullets.find(bullet) == std::u32string_view::npos;
}

// The run must not be empty, since its first character is read. Only the set of letters is
// checked, not roman order, so "iiv" passes, while the mixed case "Iv" does not.
bool isLetterNumbering(std::string_view run) {
    const auto madeOf = [&](std::string_view letters) {
        return run.find_first_not_of(letters) == std::string_view::npos;
    };
    const bool oneLetterRepeated = std::isalpha(static_cast<unsigned char>(run.front())) &&
                                   run.find_first_not_of(run.front()) == std::string_view::npos;
    return oneLetterRepeated || madeOf(romanLower) || madeOf(romanUpper);
}

// Runs of digits or of letters, each closed by a full stop or a parenthesis, the last one may be
// open when all runs are digits: 1. 1) (1) 2.1. a) iv. 1 2.3
bool isNumbering(std::string_view marker) {
    if (marker.starts_with('(')) {
        if (!marker.ends_with(')')) return false;
        // Only the opening parenthesis goes; the loop then reads "1)" as a run with its closer.
        marker.remove_prefix(1);
    }
    bool onlyDigits = true;
    bool closed = false;
    for (std::size_t at = 0; at < marker.size();) {
        const std::size_t runEnd = std::find_if(marker.begin() + static_cast<std::ptrdiff_t>(at), marker.end(),
                                                [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }) -
                                   marker.begin();
        const std::string_view run = marker.substr(at, runEnd - at);
        // An empty run means two closers in a row or a leading one, as in "1..".
        if (run.empty() || run.size() > longestNumberingRun) return false;
        const bool digits = std::all_of(run.begin(), run.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        if (!digits && !isLetterNumbering(run)) return false;
        onlyDigits = onlyDigits && digits;
        closed = runEnd < marker.size();
        if (closed && marker[runEnd] != '.' && marker[runEnd] != ')') return false;
        // Steps over the closer: "2.1." is read as run "2" at 0, then run "1" at 2, and ends at 4.
        at = runEnd + 1;
    }
    // An open last run needs digits throughout, so "2.3" passes but "a" and "1.a" do not, which
    // keeps a plain word such as "a" from counting as a label.
    return closed || onlyDigits;
}

}  // namespace

std::size_t leadingLabelLength(std::string_view line) {
    const std::size_t markerEnd = std::find_if(line.begin(), line.end(), isSpaceOrTab) - line.begin();
    // A marker needs white space after it, so a line holding just "1." has no label.
    if (markerEnd == 0 || markerEnd == line.size()) return 0;
    const std::string_view marker = line.substr(0, markerEnd);
    if (!isBullet(marker) && !isNumbering(marker)) return 0;
    return std::find_if_not(line.begin() + static_cast<std::ptrdiff_t>(markerEnd), line.end(), isSpaceOrTab) -
           line.begin();
}

std::string withoutIndentedLabels(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    // The bound includes the text's size, so text ending in a newline gets one last empty line and
    // keeps that newline; the break below ends the loop.
    for (std::size_t lineStart = 0; lineStart <= text.size();) {
        const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        const std::size_t indentation = std::find_if_not(line.begin(), line.end(), isSpaceOrTab) - line.begin();
        const std::size_t label = indentation > 0 ? leadingLabelLength(line.substr(indentation)) : 0;
        // For "  1. Milk" the indentation is 2 and the label 3, so five bytes go and "Milk" stays.
        if (label > 0) line.remove_prefix(indentation + label);
        result.append(line);
        if (lineEnd == text.size()) break;
        result.push_back('\n');
        lineStart = lineEnd + 1;
    }
    return result;
}

}  // namespace mirvel::list_labels
