#include "core/Text.h"
#include "core/Unicode.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(Unicode, TrimmedOrNilUsesTheWhitespaceAndNewlineSet) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"", std::nullopt},
        {" \t\r\n\v\f", std::nullopt},
        {"\u00A0\u2028\u2029\u3000\u0085hello\u2003", "hello"},
        {"  two words  ", "two words"},
        {"\u200Bzero width\u200B", "\u200Bzero width\u200B"},  // Cf is not white space
        {"\uFEFFbom", "\uFEFFbom"},
        {"a\nb", "a\nb"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(unicode::trimmedOrNil(input), expected) << input;
}

TEST(Unicode, GraphemeCountCountsUserPerceivedCharacters) {
    EXPECT_EQ(unicode::graphemeCount(""), 0);
    EXPECT_EQ(unicode::graphemeCount("e\u0301"), 1);
    EXPECT_EQ(unicode::graphemeCount("\U0001F1EB\U0001F1F7"), 1);  // a flag
    EXPECT_EQ(unicode::graphemeCount("caf\u00E9s"), 5);
    EXPECT_EQ(unicode::graphemeCount("\U0001F468\u200D\U0001F469\u200D\U0001F467"), 1);
    EXPECT_EQ(unicode::graphemeCount("\r\n"), 1);
}

TEST(Unicode, TextEqualityIsCanonicalEquivalence) {
    EXPECT_EQ(Text("caf\u00E9"), Text("cafe\u0301"));
    EXPECT_NE(Text("Cafe"), Text("cafe"));
    EXPECT_NE(Text("caf\u00E9"), Text("cafe"));
}

// Texts that share a long beginning are normalised only after it: from the last character before
// their first difference that combines with nothing before it.
TEST(Unicode, CanonicalEquivalenceHoldsWhereTheTextsDifferInsideACharacterOrACombiningSequence) {
    const std::string shared(5000, 'x');
    struct Case {
        std::string lhs;
        std::string rhs;
        bool equal;
    };
    const std::vector<Case> cases{
        // Two marks in either order are the same text; the bytes differ inside the first mark.
        {shared + "e\u0301\u0323", shared + "e\u0323\u0301", true},
        // The mark that follows the shared part composes with its last letter.
        {shared + "e\u0301", shared + "\u00E9", true},
        {shared + "\u1100\u1161", shared + "\uAC00", true},
        {shared + "e", shared + "e\u0301", false},
        {shared + "e\u0301", shared + "e\u0301\u0301", false},
        {shared + "e\u0301a", shared + "e\u0301b", false},
        {shared + "\u00E9", shared + "\u00E8", false},
        // A malformed sequence is never split from what follows it.
        {shared + "\xC3\xA9", shared + "\xC3", false},
    };
    for (const auto& [lhs, rhs, equal] : cases) {
        EXPECT_EQ(unicode::canonicallyEqual(lhs, rhs), equal) << lhs.substr(shared.size()) << " | " << rhs.substr(shared.size());
        EXPECT_EQ(unicode::canonicallyEqual(rhs, lhs), equal) << rhs.substr(shared.size()) << " | " << lhs.substr(shared.size());
    }
}

TEST(Unicode, ContainmentIgnoresCaseAndDiacritics) {
    EXPECT_TRUE(unicode::containsIgnoringCaseAndDiacritics("We need to CIRCLE back", "circle back"));
    EXPECT_TRUE(unicode::containsIgnoringCaseAndDiacritics("a r\u00E9sum\u00E9 here", "RESUME"));
    EXPECT_FALSE(unicode::containsIgnoringCaseAndDiacritics("anything", ""));
    EXPECT_FALSE(unicode::containsIgnoringCaseAndDiacritics("circle", "circles"));
}

TEST(Unicode, LowercasingIgnoresTheLocale) {
    EXPECT_EQ(unicode::lowercased("TITLE \u0130"), "title i\u0307");
    EXPECT_EQ(unicode::lowercased("\u00C9COLE"), "\u00E9cole");
}

TEST(Unicode, Utf16LengthAndValidity) {
    EXPECT_EQ(unicode::utf16Length("a\U0001F600"), 3);
    EXPECT_TRUE(unicode::isValidUtf8("caf\u00E9"));
    EXPECT_FALSE(unicode::isValidUtf8("\xC3"));
    EXPECT_EQ(unicode::codePoints("a\xFF" "b"), U"a\uFFFDb");
}

}  // namespace
}  // namespace mirvel
