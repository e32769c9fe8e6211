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

// "AXEditable" from the EDITABLE and READ_ONLY states: READ_ONLY wins, EDITABLE gives true, and
// neither leaves the attribute absent. Reading a missing EDITABLE as false would make every
// label, group and window read-only and would hide the ancestors' verdict from the inference.
std::optional<bool> axEditable(bool editableState, bool readOnlyState);

}  // namespace mirvel
