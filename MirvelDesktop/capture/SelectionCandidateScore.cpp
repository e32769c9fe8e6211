/*
 * Rates a candidate by adding up independent signals: editability, the element's role, the read
 * its text came from, and how late the traversal reached it. Role and source names are compared in
 * lowercase.
 */
#include "capture/SelectionCandidateScore.h"

#include "core/Unicode.h"

#include <algorithm>

namespace mirvel::candidate_score {
namespace {

// Bounds the cost of a late find: index 3 costs 3 points, index 250 costs 100.
constexpr std::int64_t traversalPenaltyCap = 100;

// The names must be given in lowercase, since only the value is lowered. An absent value matches
// none.
bool lowercasedIsOneOf(const std::optional<Text>& value, std::initializer_list<std::string_view> names) {
    if (!value) return false;
    const std::string lowered = unicode::lowercased(value->str());
    return std::find(names.begin(), names.end(), lowered) != names.end();
}

}  // namespace

bool hasTextEntryRole(const SelectionContext& context) {
    return lowercasedIsOneOf(context.focusedElementRole, {"axtextfield", "axtextarea", "axcombobox"}) ||
           lowercasedIsOneOf(context.focusedElementSubrole, {"axsearchfield", "axsecuretextfield"});
}

std::int64_t sourceScore(std::string_view source) {
    const std::string lowered = unicode::lowercased(source);
    if (lowered == "axselectedtext" || lowered == "axselectedtextattributed") return 250;
    if (lowered == "axattributedstringforrange" || lowered == "axvalueforrange") return 150;
    return 0;
}

// An editable "axtextarea" at index 3, read through "axselectedtext", gets -3 + 1000 + 300 + 250 =
// 1547.
std::int64_t candidateScore(const SelectionContext& context, std::int64_t traversalIndex, std::string_view source) {
    std::int64_t score = -std::min(traversalIndex, traversalPenaltyCap);
    if (context.editability == SelectionEditability::editable) score += 1000;
    if (context.editability == SelectionEditability::readOnly) score += 900;
    // A read-only element gets no text entry bonus, but its role is still tested against the lists
    // below.
    if (context.editability != SelectionEditability::readOnly && hasTextEntryRole(context)) {
        score += 300;
    } else if (lowercasedIsOneOf(context.focusedElementRole, {"axstatictext", "axlink", "axwebarea", "axdocument"})) {
        score += 250;
    } else if (lowercasedIsOneOf(context.focusedElementRole,
                                 {"axapplication", "axwindow", "axgroup", "axscrollarea", "axsplitgroup"})) {
        score -= 200;
    }
    return score + sourceScore(source);
}

}  // namespace mirvel::candidate_score
