#pragma once

#include <atspi/atspi-constants.h>

#include <optional>
#include <string>

namespace mirvel {

// What of an AT-SPI element decides its AX role: the role and, for text roles, the MULTI_LINE
// state.
struct AtspiRoleFacts {
    AtspiRole role = ATSPI_ROLE_INVALID;
    bool multiLine = false;

    bool operator==(const AtspiRoleFacts&) const = default;
};

// The AX role and subrole names that the selection reader, the router and the scoring compare.
struct AxRoleNames {
    std::string role;
    std::optional<std::string> subrole;

    bool operator==(const AxRoleNames&) const = default;
};

// Whether the AX role of this AT-SPI role depends on the MULTI_LINE state.
bool dependsOnLineMode(AtspiRole role);

// Translates an AT-SPI role into the AX names; roles without a counterpart are "AXUnknown".
AxRoleNames axRoleNames(const AtspiRoleFacts& facts);

// Roles laid out on lines of their own (paragraphs, headings, list items, sections), as opposed
// to those that run on inside a line (links, images, text runs).
bool isBlockRole(AtspiRole role);

// The roles of a whole document, whose text may be held by its paragraphs alone.
bool isDocumentRole(AtspiRole role);

// The roles whose text is a whole of its own, which no selection goes on beyond: entries, text
// views, terminals, whole documents. The text of any other role (a paragraph, a heading, a cell,
// a link, a label) may be the part of a larger text that a selection reaches through.
bool holdsAWholeText(AtspiRole role);

// The roles of paragraphs that a word processor may begin with a list's label.
bool mayBeginWithAListLabel(AtspiRole role);

// "AXEditable" from the EDITABLE and READ_ONLY states: READ_ONLY wins, EDITABLE gives true, and
// neither leaves the attribute absent. Reading a missing EDITABLE as false would make every
// label, group and window read-only and would hide the ancestors' verdict from the inference.
std::optional<bool> axEditable(bool editableState, bool readOnlyState);

}  // namespace mirvel
