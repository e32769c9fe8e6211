/*
 * Reads a copied selection back from the pasteboard and picks the form that kept the most layout.
 * selectedText takes the non-blank plain, RTF and HTML texts from candidates, keeps those whose
 * compactText equals the first one's, and ranks them by layoutScore. The order of the list
 * therefore matters: the first entry fixes what the content is, and the others can only offer a
 * better layout of it.
 */
#include "capture/ClipboardSelectionTextReader.h"

#include "capture/SelectionTextRules.h"
#include "core/Unicode.h"

#include <algorithm>

namespace mirvel::ClipboardSelectionTextReader {
namespace {

constexpr std::int64_t lineBreakWeight = 20;
// Two line breaks weigh as much as this cap, so extra spaces alone cannot outrank a form that kept
// three more lines.
constexpr std::int64_t whitespaceCap = 40;
constexpr std::int64_t listItemWeight = 4;
constexpr std::int64_t plainTextPriority = 0;

QCoro::Task<std::optional<std::string>> importedText(const RichTextImporter& importer, std::optional<std::string> data,
                                                    RichTextDocumentType documentType) {
    if (!data) co_return std::nullopt;
    co_return co_await importer.importPlainText(std::move(*data), documentType);
}

void appendUnlessBlank(std::vector<TextCandidate>& candidates, std::optional<std::string> text, std::int64_t priority) {
    if (!text) return;
    // Some programs copy a text as the C string it is held in, its terminating NUL included.
    while (!text->empty() && text->back() == '\0') text->pop_back();
    // Trimming only decides whether the text is blank; the text is stored with its ends, which
    // selectedText needs for the edges.
    if (unicode::trimmedOrNil(*text)) candidates.push_back({std::move(*text), priority});
}

}  // namespace

QCoro::Task<std::vector<TextCandidate>> candidates(const Pasteboard& pasteboard, const RichTextImporter& importer) {
    auto data = pasteboard.readData({{pasteboard_type::plainText, plainTextLimit},
                                     {pasteboard_type::rtf, richTextLimit},
                                     {pasteboard_type::html, richTextLimit}},
                                    copiedTextReadTime);
    std::vector<TextCandidate> result;
    // The indexes follow the order of the request above. Appending plain text first makes it the
    // reference in selectedText whenever it is not blank.
    appendUnlessBlank(result, std::move(data[0]), plainTextPriority);
    appendUnlessBlank(result, co_await importedText(importer, std::move(data[1]), RichTextDocumentType::rtf), 1);
    appendUnlessBlank(result, co_await importedText(importer, std::move(data[2]), RichTextDocumentType::html), 2);
    co_return result;
}

QCoro::Task<std::optional<CopiedText>> selectedText(const Pasteboard& pasteboard, const RichTextImporter& importer) {
    const auto all = co_await candidates(pasteboard, importer);
    if (all.empty()) co_return std::nullopt;
    const TextCandidate& first = all.front();
    const std::string reference = compactText(first.text);
    std::vector<const TextCandidate*> sameContent;
    for (const auto& candidate : all) {
        const std::string compact = compactText(candidate.text);
        if (!compact.empty() && compact == reference) sameContent.push_back(&candidate);
    }
    const TextCandidate* best = sameContent.front();
    std::int64_t bestScore = layoutScore(best->text);
    for (const auto* candidate : sameContent) {
        const std::int64_t score = layoutScore(candidate->text);
        // For example, plain "1. Tea 2. Milk" on one line scores 7 (three spaces, one list start),
        // while an RTF form with the second item on its own line scores 30 (20 + 2 + 8) and wins.
        if (score > bestScore || (score == bestScore && candidate->sourcePriority < best->sourcePriority)) {
            best = candidate;
            bestScore = score;
        }
    }
    // With plain "Tea" and HTML "Tea" plus a line break, the HTML text wins by 20 to 0, yet the
    // edges are those of the plain "Tea".
    const bool offersPlainText = first.sourcePriority == plainTextPriority;
    co_return CopiedText{best->text, SelectionEdges::of(offersPlainText ? first.text : best->text)};
}

std::string compactText(std::string_view text) {
    std::u32string kept;
    for (const char32_t codePoint : unicode::codePoints(selection_text::unifiedLineEnds(text))) {
        if (!unicode::isWhitespaceOrNewline(codePoint)) kept.push_back(codePoint);
    }
    return selection_text::utf8(kept);
}

std::int64_t layoutScore(std::string_view text) {
    const std::string unified = selection_text::unifiedLineEnds(text);
    const auto lineBreaks = static_cast<std::int64_t>(std::count(unified.begin(), unified.end(), '\n'));
    const std::u32string scalars = unicode::codePoints(unified);
    const auto whitespace = static_cast<std::int64_t>(
        std::count_if(scalars.begin(), scalars.end(), unicode::isSpaceOrTab));
    const std::int64_t listItems = std::max<std::int64_t>(0, selection_text::countMatches(listItemPattern, unified));
    return lineBreakWeight * lineBreaks + std::min(whitespace, whitespaceCap) + listItemWeight * listItems;
}

bool hasSameText(std::string_view lhs, std::string_view rhs) {
    const std::string first = compactText(lhs);
    return !first.empty() && first == compactText(rhs);
}

bool isProperPartOf(std::string_view part, std::string_view whole) {
    const std::string compactPart = compactText(part);
    const std::string compactWhole = compactText(whole);
    // For example, "b c" becomes "bc", which is found in the "abcd" made from "a b" and "c d" on
    // two lines. Equal texts fail the size test.
    return !compactPart.empty() && compactWhole.size() > compactPart.size() &&
           compactWhole.find(compactPart) != std::string::npos;
}

}  // namespace mirvel::ClipboardSelectionTextReader
