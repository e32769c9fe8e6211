// How AT-SPI's roles, states, offsets and placeholders become what the capture compares. Pure:
// no bus, no display.
#include "platform/AccessibilityElement.h"
#include "platform/linux/atspi/AtspiRoleTable.h"
#include "platform/linux/atspi/AtspiText.h"
#include "platform/linux/atspi/AtspiTextOffsets.h"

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

// Each piece is a range ("r"), an element's selection laid out on its own ("b", its ranges after
// a colon, "-" for none) or an inline piece ("i").
std::string laidOut(std::initializer_list<std::string_view> pieces) {
    atspi_text::LaidOutText text;
    for (const auto piece : pieces) {
        const auto content = piece.substr(2);
        if (piece[0] == 'i') {
            text.appendInline(content);
            continue;
        }
        atspi_text::LaidOutText range;
        range.appendInline(content);
        if (piece[0] == 'r') {
            text.appendRange(range);
            continue;
        }
        atspi_text::LaidOutText block;
        if (content != "-") block.appendRange(range);
        text.appendBlock(block);
    }
    return text.text();
}

TEST(AtspiText, ASelectedRangeHoldsALineEvenWhenNothingOfItIsSelected) {
    const std::pair<std::string, std::string_view> cases[] = {
        {laidOut({"b:Alpha.", "b:"}), "Alpha.\n"},
        {laidOut({"b:", "b:Golf."}), "\nGolf."},
        {laidOut({"b:Golf.", "b:", "b:Mike."}), "Golf.\n\nMike."},
        {laidOut({"b:Golf.", "b:-", "b:Mike."}), "Golf.\nMike."},
        {laidOut({"r:", "r:"}), "\n"},
        // A paragraph's own line break is not doubled; an inline piece after a block starts a line.
        {laidOut({"b:Golf.\n", "b:Mike."}), "Golf.\nMike."},
        {laidOut({"b:Golf.", "i:link", "i: text"}), "Golf.\nlink text"},
        {laidOut({"i:", "b:-", "i:"}), ""},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

// A selection laid out on its own keeps the open line of an empty range at its end.
TEST(AtspiText, AnElementsSelectionKeepsItsEmptyLastLineInsideAnother) {
    atspi_text::LaidOutText section;
    atspi_text::LaidOutText golf;
    golf.appendInline("Golf.");
    section.appendRange(golf);
    section.appendRange({});
    atspi_text::LaidOutText mike;
    mike.appendInline("Mike.");
    atspi_text::LaidOutText page;
    page.appendBlock(section);
    page.appendRange(mike);
    EXPECT_EQ(page.text(), "Golf.\n\nMike.");
}

TEST(AtspiTextOffsets, TellsHowTheToolkitCountsFromItsOwnNumbers) {
    using atspi_text::OffsetCounting;
    // "Golf naïve 😀 kilo lima.": the emoji is character 11, "kilo" characters 13 to 17;
    // 23 characters, 24 UTF-16 units.
    const std::string_view text = "Golf na\xC3\xAFve \xF0\x9F\x98\x80 kilo lima.";
    struct Case {
        const char* name;
        int count;
        int caret;
        atspi_text::CharacterRange reported;
        std::optional<atspi_text::CountedOffsets> expected;
    };
    const Case cases[] = {
        {"characters", 23, 17, {13, 17}, {{OffsetCounting::characters, {{13, 17}}, 17}}},
        {"characters, the caret at the start", 23, 13, {13, 17}, {{OffsetCounting::characters, {{13, 17}}, 13}}},
        {"UTF-16 units", 24, 18, {14, 18}, {{OffsetCounting::utf16Units, {{13, 17}}, 17}}},
        {"UTF-16 units inside the emoji", 24, 12, {12, 18}, std::nullopt},
        {"selections counted twice", 23, 17, {12, 16}, {{OffsetCounting::selectionsCountedTwice, {{13, 17}}, 17}}},
        {"selections counted twice, the caret at the start", 23, 13, {12, 16},
         {{OffsetCounting::selectionsCountedTwice, {{13, 17}}, 13}}},
        // Before the emoji every counting agrees.
        {"before the emoji", 23, 4, {0, 4}, {{OffsetCounting::characters, {{0, 4}}, 4}}},
        // Around it, with the caret at the start that both readings share: it cannot be told.
        {"around the emoji, the caret at the shared start", 23, 5, {5, 16}, std::nullopt},
        {"no caret", 23, -1, {13, 17}, std::nullopt},
        // A browser whose selection end falls inside the emoji reports (0, 0), in a paragraph
        // with the caret or without: without, it cannot be told from a selection that ends at
        // the paragraph's start.
        {"a failed conversion", 23, 13, {0, 0}, std::nullopt},
        {"a failed conversion without the caret", 23, -1, {0, 0}, std::nullopt},
        {"a failed conversion, the caret at the start", 23, 0, {0, 0}, std::nullopt},
        {"a count of neither", 30, 17, {13, 17}, std::nullopt},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(atspi_text::countedOffsets(text, entry.count, entry.caret, {entry.reported}), entry.expected)
            << entry.name;
    }
    // Without characters beyond the basic plane there is nothing to tell.
    EXPECT_EQ(atspi_text::countedOffsets("caf\xC3\xA9 au lait", 99, -1, {{5, 7}}),
              (atspi_text::CountedOffsets{OffsetCounting::characters, {{5, 7}}, std::nullopt}));
}

}  // namespace
}  // namespace mirvel
