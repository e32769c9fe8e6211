/*
 * Splits a selection into its text and the white space around it, and later puts a replacement
 * text back between the same edges. The edges start in `of`, may be widened by `enclosing` when
 * trimming happened in two steps, and are used by `around`. The JSON pair carries them across
 * without loss, including the flag that `around` acts on.
 */
#include "model/SelectionEdges.h"

#include "core/Unicode.h"

namespace mirvel {

SelectionEdges SelectionEdges::of(std::string_view selection) {
    const std::string_view text = unicode::trimmedView(selection);
    // An all-blank selection goes whole into `leading`, so its white space is not counted at both
    // ends.
    if (text.empty()) return SelectionEdges{std::string(selection), {}};
    // The pointer difference works only because the trimmed view points into `selection` itself.
    // For "  hi\n" it is 2, so `leading` is two spaces and `trailing`, from offset 4, is "\n".
    const auto textStart = static_cast<std::size_t>(text.data() - selection.data());
    return SelectionEdges{std::string(selection.substr(0, textStart)),
                          std::string(selection.substr(textStart + text.size()))};
}

SelectionEdges SelectionEdges::enclosing(const SelectionEdges& inner) const {
    // The order mirrors at the two ends: outer before inner in front, inner before outer behind.
    return SelectionEdges{leading + inner.leading, inner.trailing + trailing,
                          pasteDropsFinalLineBreak || inner.pasteDropsFinalLineBreak};
}

std::string SelectionEdges::around(std::string_view text) const {
    std::string result;
    result.reserve(leading.size() + text.size() + trailing.size());
    result.append(leading).append(text).append(trailing);
    // The joined result is tested, not `trailing`, because the final line break may come from the
    // text itself when `trailing` is empty. With the flag set, "a\n" goes back as "a\n\n".
    if (pasteDropsFinalLineBreak && (result.ends_with('\n') || result.ends_with('\r'))) result.push_back('\n');
    return result;
}

json::Json SelectionEdges::toJson() const {
    return json::ObjectWriter()
        .set("leading", leading)
        .set("trailing", trailing)
        .setIfPresent("pasteDropsFinalLineBreak", pasteDropsFinalLineBreak ? std::optional(true) : std::nullopt)
        .take();
}

std::optional<SelectionEdges> SelectionEdges::fromJson(const json::Json& value) {
    json::ObjectReader reader(value);
    SelectionEdges result{
        .leading = reader.required<std::string>("leading"),
        .trailing = reader.required<std::string>("trailing"),
        .pasteDropsFinalLineBreak = reader.optional<bool>("pasteDropsFinalLineBreak").value_or(false),
    };
    return reader.result(std::move(result));
}

}  // namespace mirvel
