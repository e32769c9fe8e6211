/*
 * Matches typed search texts against single cards. The query trims the typed text and looks for it
 * as one run of characters in a haystack made of the card's texts joined by spaces, ignoring
 * letter case by the rules of a locale. Because of the joining, the order of the texts and the
 * separators between them affect what is found, and some cases depend on exactly that. The
 * haystack is printed when a case fails.
 */
#include "library/LibrarySearch.h"
#include "LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace mirvel {
namespace {

using testing::libraryCard;

// `fill` changes a default card before the search, so a case names only the fields it is about.
struct SearchCase {
    std::string name;
    std::function<void(ScenarioCard&)> fill;
    std::string searchText;
    bool found;
};

void PrintTo(const SearchCase& searchCase, std::ostream* out) { *out << searchCase.name; }

class LibrarySearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(LibrarySearch, FindsTheCardOnlyWhenItsJoinedTextsContainTheTrimmedSearch) {
    const SearchCase& searchCase = GetParam();
    ScenarioCard card = libraryCard("Plain headline");
    searchCase.fill(card);
    // The locale is given explicitly, since letter case would otherwise follow the settings of the
    // machine running the test.
    EXPECT_EQ(LibrarySearchQuery(searchCase.searchText, QLocale(QLocale::English)).matches(card), searchCase.found)
        << "haystack: " << searchHaystack(card);
}

// Leaves the default card as it is: a reading card without note, examples, rewrite or hints.
const auto nothing = [](ScenarioCard&) {};


// "zephyr" occurs nowhere in the default card, as the last case confirms, so a hit proves that the
// filled field is searched. "one second" is found because the examples "first one" and "second"
// are joined by a space. The page hint is searchable both raw, as "gmail_web", and in its readable
// form, and the caption's words count as card text too.
INSTANTIATE_TEST_SUITE_P(
    Fields, LibrarySearch,
    ::testing::Values(
        SearchCase{"headline", [](ScenarioCard& c) { c.headlinePhrase = "a zephyr of wind"; }, "Zephyr", true},
        SearchCase{"explanation", [](ScenarioCard& c) { c.explanation = "zephyr"; }, "zephyr", true},
        SearchCase{"usage", [](ScenarioCard& c) { c.usageNote = "zephyr"; }, "zephyr", true},
        SearchCase{"tone", [](ScenarioCard& c) { c.toneRegisterNote = "zephyr"; }, "zephyr", true},
        SearchCase{"second example", [](ScenarioCard& c) { c.examples = {"one", "a zephyr"}; }, "zephyr", true},
        SearchCase{"across two examples", [](ScenarioCard& c) { c.examples = {"first one", "second"}; }, "one second", true},
        SearchCase{"note", [](ScenarioCard& c) { c.userNote = Text("zephyr"); }, "zephyr", true},
        SearchCase{"source text", [](ScenarioCard& c) { c.sourceText = "zephyr"; }, "zephyr", true},
        SearchCase{"rewrite", [](ScenarioCard& c) { c.rewrittenText = Text("zephyr"); }, "zephyr", true},
        SearchCase{"application", [](ScenarioCard& c) { c.sourceAppHint = Text("Thunderbird"); }, "thunderbird", true},
        SearchCase{"raw page hint", [](ScenarioCard& c) { c.sourcePageHint = Text("gmail_web"); }, "gmail_web", true},
        SearchCase{"source line", [](ScenarioCard& c) { c.sourceAppHint = Text("Mail"); c.sourcePageHint = Text("gmail_web"); },
                   "mail \u00B7 gmail web", true},
        SearchCase{"source type word", [](ScenarioCard& c) { c.sourceType = SourceType::writing; }, "WRITING", true},
        SearchCase{"no source type word of the other kind", nothing, "Writing", false},
        SearchCase{"saved caption", nothing, "saved", true},
        SearchCase{"saved caption phrase", nothing, "while reading.", true},
        SearchCase{"nothing matching", nothing, "zephyr", false}),
    testing::caseName<SearchCase>);

// Spaces inside a text are taken literally, so "break  the" fails on "break the" but fits a card
// that has both spaces. "ice what it" runs from the headline into the explanation "What it
// means.". An unset text between the example and the source still adds its separator, hence the
// two spaces in "example  source". An accent typed as a separate mark equals the single character,
// but a plain "e" does not.
INSTANTIATE_TEST_SUITE_P(
    Texts, LibrarySearch,
    ::testing::Values(
        SearchCase{"any letter case", [](ScenarioCard& c) { c.headlinePhrase = "zephyr"; }, "ZePhYr", true},
        SearchCase{"accented capitals", [](ScenarioCard& c) { c.headlinePhrase = "caf\u00E9 au lait"; }, "CAF\u00C9", true},
        SearchCase{"accents count", [](ScenarioCard& c) { c.headlinePhrase = "caf\u00E9 au lait"; }, "cafe", false},
        SearchCase{"decomposed accent", [](ScenarioCard& c) { c.headlinePhrase = "caf\u00E9"; }, "cafe\u0301", true},
        SearchCase{"empty search", nothing, "", true},
        SearchCase{"only white space", nothing, " \n\t ", true},
        SearchCase{"spaces around a word", [](ScenarioCard& c) { c.headlinePhrase = "zephyr"; }, "  zephyr\n", true},
        SearchCase{"words side by side", [](ScenarioCard& c) { c.headlinePhrase = "break the ice"; }, "break the", true},
        SearchCase{"words apart", [](ScenarioCard& c) { c.headlinePhrase = "break the ice"; }, "break ice", false},
        SearchCase{"double space in the search", [](ScenarioCard& c) { c.headlinePhrase = "break the ice"; }, "break  the", false},
        SearchCase{"double space in the card", [](ScenarioCard& c) { c.headlinePhrase = "break  the ice"; }, "break  the", true},
        SearchCase{"across the joining space", [](ScenarioCard& c) { c.headlinePhrase = "the ice"; }, "ice what it", true},
        SearchCase{"a missing text keeps its separators",
                   [](ScenarioCard& c) { c.examples = {"last example"}; c.sourceText = "Source"; }, "example  source", true}),
    testing::caseName<SearchCase>);

// Trimming covers Unicode spaces as well: U+2003 is an em space, and a search made of it is
// inactive.
TEST(LibrarySearchQuery, IsActiveOnlyWithTextLeftAfterTrimming) {
    EXPECT_FALSE(LibrarySearchQuery("").isActive());
    EXPECT_FALSE(LibrarySearchQuery(" \n\u2003").isActive());
    EXPECT_TRUE(LibrarySearchQuery(" a ").isActive());
}

TEST(LibrarySearchQuery, FoldsLetterCaseByTheRulesOfTheLocale) {
    ScenarioCard card = libraryCard("k\u0131sa");  // Turkish "short", with a dotless i
    EXPECT_TRUE(LibrarySearchQuery("KISA", QLocale(QLocale::Turkish, QLocale::Turkey)).matches(card));
    EXPECT_FALSE(LibrarySearchQuery("KISA", QLocale(QLocale::English)).matches(card));
}

}  // namespace
}  // namespace mirvel
