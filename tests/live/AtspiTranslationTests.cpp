// How AT-SPI's roles, states, offsets and placeholders become what the capture compares. Pure:
// no bus, no display.
#include "platform/AccessibilityElement.h"
#include "platform/linux/atspi/AtspiRoleTable.h"
#include "platform/linux/atspi/AtspiText.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

struct RoleCase {
    AtspiRoleFacts facts;
    std::string_view role;
    std::optional<std::string_view> subrole;
};

TEST(AtspiRoleTable, TranslatesRolesIntoTheNamesTheCaptureCompares) {
    const RoleCase cases[] = {
        {{.role = ATSPI_ROLE_ENTRY}, ax::textFieldRole, {}},
        {{.role = ATSPI_ROLE_ENTRY, .multiLine = true}, ax::textAreaRole, {}},
        {{.role = ATSPI_ROLE_TEXT, .multiLine = true}, ax::textAreaRole, {}},
        // A field that states no line mode is one line; editors say MULTI_LINE.
        {{.role = ATSPI_ROLE_TEXT}, ax::textFieldRole, {}},
        {{.role = ATSPI_ROLE_EDITBAR, .multiLine = true}, ax::textAreaRole, {}},
        // MULTI_LINE on anything but a text role changes nothing.
        {{.role = ATSPI_ROLE_LABEL, .multiLine = true}, ax::staticTextRole, {}},
        {{.role = ATSPI_ROLE_PASSWORD_TEXT}, ax::textFieldRole, ax::secureTextFieldSubrole},
        {{.role = ATSPI_ROLE_COMBO_BOX}, ax::comboBoxRole, {}},
        {{.role = ATSPI_ROLE_DOCUMENT_WEB}, ax::webAreaRole, {}},
        {{.role = ATSPI_ROLE_DOCUMENT_TEXT}, ax::documentRole, {}},
        {{.role = ATSPI_ROLE_LABEL}, ax::staticTextRole, {}},
        {{.role = ATSPI_ROLE_PARAGRAPH}, ax::staticTextRole, {}},
        {{.role = ATSPI_ROLE_HEADING}, ax::staticTextRole, {}},
        {{.role = ATSPI_ROLE_STATIC}, ax::staticTextRole, {}},
        {{.role = ATSPI_ROLE_LINK}, ax::linkRole, {}},
        {{.role = ATSPI_ROLE_LIST_BOX}, "AXList", {}},
        {{.role = ATSPI_ROLE_PANEL}, "AXGroup", {}},
        {{.role = ATSPI_ROLE_SECTION}, "AXGroup", {}},
        {{.role = ATSPI_ROLE_SCROLL_PANE}, "AXScrollArea", {}},
        {{.role = ATSPI_ROLE_SPLIT_PANE}, "AXSplitGroup", {}},
        {{.role = ATSPI_ROLE_FRAME}, "AXWindow", "AXStandardWindow"},
        {{.role = ATSPI_ROLE_DIALOG}, "AXWindow", "AXDialog"},
        {{.role = ATSPI_ROLE_APPLICATION}, "AXApplication", {}},
        {{.role = ATSPI_ROLE_CANVAS}, "AXUnknown", {}},
    };
    for (const auto& entry : cases) {
        const auto names = axRoleNames(entry.facts);
        EXPECT_EQ(names.role, entry.role) << "AT-SPI role " << entry.facts.role;
        EXPECT_EQ(names.subrole, entry.subrole ? std::optional<std::string>(*entry.subrole) : std::nullopt)
            << "AT-SPI role " << entry.facts.role;
    }
}

TEST(AtspiRoleTable, EditableComesFromTheStatesAndIsAbsentWithoutThem) {
    EXPECT_EQ(axEditable(true, false), std::optional(true));
    EXPECT_EQ(axEditable(false, true), std::optional(false));
    // A read-only element inside an editable one (or a toolkit that sets both) is read-only.
    EXPECT_EQ(axEditable(true, true), std::optional(false));
    // Neither state says nothing; the ancestors and the role decide.
    EXPECT_EQ(axEditable(false, false), std::nullopt);
}

TEST(AtspiText, DropsPlaceholdersWhereverTheyStand) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain text", "plain text"},
        {"\xEF\xBF\xBC", ""},
        {"\xEF\xBF\xBC\xEF\xBF\xBC", ""},
        {"See \xEF\xBF\xBC for details", "See  for details"},
        {"\xEF\xBF\xBCheading\nbody\xEF\xBF\xBC", "heading\nbody"},
        // A zero width no-break space after an emoji.
        {"kilo \xF0\x9F\x99\x82\xEF\xBB\xBF lima.", "kilo \xF0\x9F\x99\x82 lima."},
        {"\xEF\xBB\xBF\xEF\xBF\xBC" "a\xEF\xBB\xBF", "a"},
        // Neighbouring characters that share bytes with the placeholders stay.
        {"\xEF\xBF\xBD\xE2\x80\xA6\xEF\xBB\xBE", "\xEF\xBF\xBD\xE2\x80\xA6\xEF\xBB\xBE"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(atspi_text::withoutPlaceholders(input), expected);
}

TEST(AtspiText, RangesCountUtf16UnitsOfTheTextWithoutPlaceholders) {
    struct Case {
        std::string_view before;
        std::string_view selected;
        AccessibilityRange expected;
    };
    const Case cases[] = {
        {"", "hello", {0, 5}},
        {"abc", "", {3, 0}},
        // One character outside the basic plane is two UTF-16 units.
        {"party \xF0\x9F\x8E\x89 ", "time", {9, 4}},
        {"ok", "\xF0\x9F\x91\x8D\xF0\x9F\x91\x8D", {2, 4}},
        // A placeholder before or inside the selection does not count.
        {"\xEF\xBF\xBC" "ab", "c\xEF\xBF\xBC" "d", {2, 2}},
        {"caf\xC3\xA9 ", "cr\xC3\xA8me", {5, 5}},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(atspi_text::utf16Range(entry.before, entry.selected), entry.expected) << entry.before;
}

}  // namespace
}  // namespace mirvel
