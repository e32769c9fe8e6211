#pragma once

#include "model/SelectionEdges.h"
#include "platform/Pasteboard.h"
#include "platform/RichTextImporter.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel::ClipboardSelectionTextReader {

// One text the pasteboard offers; the lower priority wins a tie (plain, RTF, HTML).
struct TextCandidate {
    std::string text;
    std::int64_t sourcePriority = 0;
    bool operator==(const TextCandidate&) const = default;
};

// What a copy of a selection reads as: the text that best represents it, and the white space and
// line breaks at its ends. A rich form may begin or end in a paragraph mark, a line break or a
// space that the selection never held (its last paragraph closed, its markup's white space), so
// the ends are those of the plain form wherever the copy offers one, else those of the text.
struct CopiedText {
    std::string text;
    SelectionEdges edges;
    bool operator==(const CopiedText&) const = default;
};

// Reading the three texts of a copy blocks the main thread: together they get this long, and
// each this much at most. A rich text above its bound is not imported, since importing it
// takes long and a selection that large is no phrase to help with.
inline constexpr std::chrono::milliseconds copiedTextReadTime{750};
inline constexpr std::size_t plainTextLimit = 16 * 1024 * 1024;
inline constexpr std::size_t richTextLimit = 2 * 1024 * 1024;

// The plain, RTF and HTML texts of the pasteboard that are not blank, untrimmed. The rich ones
// are imported by the importer's own means, off the main thread where it can.
QCoro::Task<std::vector<TextCandidate>> candidates(const Pasteboard& pasteboard, const RichTextImporter& importer);

// The text that best represents the pasteboard's content: among the candidates with the same
// characters as the plain one, the one that kept the most layout; untrimmed.
QCoro::Task<std::optional<CopiedText>> selectedText(const Pasteboard& pasteboard, const RichTextImporter& importer);

// The text with unified line ends and without any white space or line break.
std::string compactText(std::string_view text);

// A list item's start: a number and a full stop or a bullet, white space, then text. Only
// horizontal white space may come before the marker, so no attempt reaches past its own line
// and a text of many empty lines is scored in linear time.
inline constexpr std::u16string_view listItemPattern = u"(?m)(^|\\n)\\h*(?:[1-9][0-9]*\\.|[-*•◦▪●○])\\s+\\S";

// 20 per line break, horizontal white space up to 40, 4 per list-item start.
std::int64_t layoutScore(std::string_view text);

// Same characters once line ends are unified and white space removed; never for an empty first.
bool hasSameText(std::string_view lhs, std::string_view rhs);

// The part's characters, compared as hasSameText compares, appear in the whole as one run and
// the whole holds more; never for an empty part. A selection read in one of its paragraphs is a
// proper part of the same selection read whole.
bool isProperPartOf(std::string_view part, std::string_view whole);

}  // namespace mirvel::ClipboardSelectionTextReader
