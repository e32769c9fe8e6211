/*
 * Checks how text is split into paragraphs: lines are trimmed, neighbouring lines with content are
 * joined by a line feed, and blank lines separate and vanish. Each case pairs a text with the
 * exact list expected, so order and repeated paragraphs count too.
 */
#include "kit/PanelParagraphs.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

struct ParagraphCase {
    const char* name;
    std::string text;
    std::vector<std::string> paragraphs;

    // Test names in ctest carry the case's name rather than its bytes.
    friend void PrintTo(const ParagraphCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class PanelParagraphsTest : public testing::TestWithParam<ParagraphCase> {};

TEST_P(PanelParagraphsTest, SplitsIntoRunsOfNonBlankLines) {
    EXPECT_EQ(panelParagraphs(GetParam().text), GetParam().paragraphs);
}

// In "one\r\rtwo" each return ends a line, which leaves an empty line between the words and so
// gives two paragraphs; "one\r\ntwo" has one break and stays one. The last argument makes the case
// names part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelParagraphsTest,
    testing::Values(
        ParagraphCase{"CarriageReturnLineFeedKeepsOneParagraph", "one\r\ntwo", {"one\ntwo"}},
        ParagraphCase{"LoneCarriageReturnIsALineBreak", "one\rtwo", {"one\ntwo"}},
        ParagraphCase{"ThreeLineFeedsSeparate", "one\n\n\ntwo", {"one", "two"}},
        ParagraphCase{"LineOfSpacesAndTabsIsBlank", "one\n \t \ntwo", {"one", "two"}},
        ParagraphCase{"CarriageReturnsAloneMakeABlankLine", "one\r\rtwo", {"one", "two"}},
        ParagraphCase{"LinesAreTrimmedOfSpacesAndTabs", "  one  \n\ttwo\t", {"one\ntwo"}},
        ParagraphCase{"EmptyTextHasNone", "", {}},
        ParagraphCase{"WhiteSpaceOnlyHasNone", " \n\r\n\t \n", {}},
        ParagraphCase{"EqualParagraphsBothKept", "same\n\nsame", {"same", "same"}},
        ParagraphCase{"NonBreakingSpacesTrimmedAsSpaces", "\u00a0word\u00a0", {"word"}},
        ParagraphCase{"UnicodeLineSeparatorCountsAsBlank", "one\n\u2028\ntwo", {"one", "two"}},
        ParagraphCase{"LeadingAndTrailingBlankLinesDropped", "\n\n one \n\n", {"one"}}),
    [](const testing::TestParamInfo<ParagraphCase>& info) { return info.param.name; });

}  // namespace
}  // namespace mirvel
