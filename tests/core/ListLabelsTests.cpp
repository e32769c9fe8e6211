#include "core/ListLabels.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(ListLabels, ALabelIsABulletOrListNumberingWithTheWhiteSpaceAfterIt) {
    struct Case {
        const char* text;
        std::size_t length;
    };
    for (const auto& [text, length] : std::vector<Case>{
             {"1. First item", 3},  {"12) Twelfth", 4},  {"(3) Third", 4},    {"2.1. Nested", 5},
             {"a) Letter", 3},      {"iv.\tRoman", 4},   {"IX. Roman", 4},    {"1.2 Numbers alone", 4},
             {"7 Seven", 2},        {"\u2022 Bullet", 4}, {"- Dash", 2},       {"aa. Repeated", 4},
             // Words, quotes and a number that is all the line holds are no labels.
             {"A bird sang", 0},    {"Dr. Smith", 0},     {"\"Quoted\" text", 0}, {"( a", 0},
             {"1.", 0},             {"word. Then", 0},    {"", 0},             {"abc) no", 0},
         }) {
        EXPECT_EQ(list_labels::leadingLabelLength(text), length) << text;
    }
}

// A word processor prints each list paragraph of a copy indented, behind its label; a line that
// is not indented is its author's text, whatever it starts with.
TEST(ListLabels, ACopyLosesTheIndentedLabelsAtItsLineStarts) {
    EXPECT_EQ(list_labels::withoutIndentedLabels("After the table.\n    1. First item\n    2. "),
              "After the table.\nFirst item\n");
    EXPECT_EQ(list_labels::withoutIndentedLabels("    1. Alpha\n        a) Nested\n    \u2022 Bullet\r\nOutro."),
              "Alpha\nNested\nBullet\r\nOutro.");
    EXPECT_EQ(list_labels::withoutIndentedLabels("1. Typed by hand\n  an indented line\n  Dr. Who"),
              "1. Typed by hand\n  an indented line\n  Dr. Who");
    EXPECT_EQ(list_labels::withoutIndentedLabels(""), "");
}

}  // namespace
}  // namespace mirvel
