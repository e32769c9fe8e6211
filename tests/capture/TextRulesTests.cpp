/*
 * Checks the text rules and pasteboard reading behind a captured selection: how layout is scored,
 * which copied representation wins, and how text is classified and cleaned. Table-driven tests
 * print the input or case name on failure. The pasteboard tests fill a simulated pasteboard, tell
 * a simulated importer what each rich payload reads as, and run the reader's coroutine through
 * atOnce. The layout score decides between representations there, so a change to its weights can
 * alter those results too. Separate tests hold the list-item pattern to bounded work and to the
 * counts of a second pattern.
 */
#include "CaptureTestSupport.h"
#include "capture/ClipboardSelectionCapture.h"
#include "capture/ClipboardSelectionTextReader.h"
#include "capture/SelectionStabilization.h"
#include "capture/SelectionTextRules.h"
#include "platform/simulated/SimulatedPasteboard.h"
#include "platform/simulated/SimulatedRichTextImporter.h"

#include <gtest/gtest.h>

#include <unicode/regex.h>

#include <memory>
#include <random>

namespace mirvel {
namespace {

namespace reader = ClipboardSelectionTextReader;

// The value of a coroutine that the simulated pasteboard and importer let finish at once.
template <typename T>
T atOnce(QCoro::Task<T> task) {
    const auto outcome = testing::start(std::move(task));
    EXPECT_TRUE(outcome->finished);
    // A task that did not finish has already failed the expectation above; the default value then
    // lets the test carry on instead of reading an empty optional. T must therefore be
    // default-constructible.
    return outcome->value.value_or(T{});
}

// Reduces a result to its text, so that a comparison ignores whatever else CopiedText holds; no
// result stays nullopt and differs from an empty text.
std::optional<std::string> textOf(const std::optional<reader::CopiedText>& copied) {
    return copied ? std::optional(copied->text) : std::nullopt;
}

TEST(LayoutScore, CountsLineBreaksCappedWhitespaceAndListItems) {
    struct Case {
        std::string text;
        std::int64_t score;
    };
    // A line break weighs 20, a horizontal white space 1 up to 40 in total, and a list item 4. The
    // first case is thus 20 + 2 + 2 * 4 = 30, and the bullet case 40 + 3 + 12 = 55.
    const std::vector<Case> cases{
        {"1. one\n2. two", 30},            // 20 + 2 spaces + 2 list items
        {std::string(50, ' '), 40},        // white space is capped
        {"a\r\nb\rc", 40},                 // CR LF and lone CR are one line break each
        {"- first\n* second\n\xE2\x80\xA2 third", 2 * 20 + 3 + 3 * 4},
        {"2.5 and 3.1", 2},                // decimals are no list items
        {"\t\xC2\xA0", 2},                 // tab and no-break space are horizontal white space
    };
    for (const auto& [text, score] : cases) EXPECT_EQ(reader::layoutScore(text), score) << text;
}

// Whether matching the pattern over the whole text ends within a fixed amount of the regex
// engine's work, counted by its progress callback rather than by a clock.
bool matchesEndWithinWork(std::u16string_view pattern, const std::string& text) {
    constexpr int workLimit = 200;  // progress callbacks; a linear scan of the test text takes about 20
    UErrorCode status = U_ZERO_ERROR;
    // The false says that the characters are not NUL-terminated, which a string_view does not
    // promise. This constructor aliases the buffer rather than copying it, so the pattern's
    // characters must outlive patternText.
    const icu::UnicodeString patternText(false, pattern.data(), static_cast<int32_t>(pattern.size()));
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(patternText, 0, status));
    // The matcher refers to this string without copying it, so subject has to be a named variable
    // that outlives the matcher.
    const auto subject = icu::UnicodeString::fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(subject, status));
    int callbacks = 0;
    const auto progress = [](const void* context, int32_t) -> UBool {
        // Returning false makes ICU abandon the match and report an error through status. The
        // 201st callback does so, which bounds the test's own running time even for a quadratic
        // pattern.
        return ++*static_cast<int*>(const_cast<void*>(context)) <= workLimit;
    };
    matcher->setMatchCallback(progress, &callbacks, status);
    // The matches themselves are of no interest. The callback count runs on across the find calls,
    // so the limit covers the whole scan and not each match separately.
    while (matcher->find(status) && U_SUCCESS(status)) {}
    return U_SUCCESS(status) && callbacks <= workLimit;
}

// Text from other applications can hold thousands of empty lines; a list-item search that
// reaches across them from every line start takes quadratic time on the main thread.
TEST(LayoutScore, ListItemsAreFoundWithoutReachingAcrossLines) {
    const std::string emptyLines = "a" + std::string(40'000, '\n') + "b";
    // Asserted before scoring, so a pattern that needs too much work stops the test here instead
    // of stalling in layoutScore.
    ASSERT_TRUE(matchesEndWithinWork(reader::listItemPattern, emptyLines));
    // The text has neither horizontal white space nor list items, so the score is line breaks
    // alone: 800,000. Unlike white space, line breaks have no cap at this size.
    EXPECT_EQ(reader::layoutScore(emptyLines), 40'000 * 20);
}

// The pattern that reached across lines counted list items the same way on ordinary text.
TEST(LayoutScore, CountsListItemsAsThePatternThatReachedAcrossLines) {
    // Both \s parts also match line breaks. The leading one causes the long reach over empty
    // lines; the one after the marker makes "1." followed by a line of prose count as an item, a
    // result the other pattern has to share.
    constexpr std::u16string_view reachingPattern = u"(?m)(^|\\n)\\s*(?:[1-9][0-9]*\\.|[-*•◦▪●○])\\s+\\S";
    // The lines mix real items with near misses, such as a marker without a space, a number
    // starting with 0, and bare markers whose count depends on the line that follows them.
    const std::vector<std::string> lines{"", "  ", "\t", "Plain prose, with 2.5 numbers.", "1. first",
                                         "12. twelfth", "  3. indented", "- dash", "* star", "\xE2\x80\xA2 bullet",
                                         "\t\xE2\x97\x8B hollow", "-no space", "0. zero", "1.", "- ",
                                         "\xC2\xA0- after a no-break space", "10.\tten", "end - not a list"};
    // A fixed seed repeats the same samples on each run with the same standard library, so a
    // failing text can be reproduced.
    std::mt19937 random(24);
    std::uniform_int_distribution<std::size_t> pick(0, lines.size() - 1);
    std::uniform_int_distribution<int> length(1, 12);
    for (int sample = 0; sample < 3000; ++sample) {
        std::string text;
        // Line breaks go between lines only, so a bare marker picked last has nothing after it and
        // must not count.
        for (int line = length(random); line > 0; --line) text += lines[pick(random)] + (line > 1 ? "\n" : "");
        ASSERT_EQ(selection_text::countMatches(reader::listItemPattern, text),
                  selection_text::countMatches(reachingPattern, text))
            << text;
    }
}

// White space is ignored on both sides, wherever it stands. A first text with nothing else in it
// matches nothing, not even an equally empty second text.
TEST(SameText, ComparesCharactersWithoutWhitespaceAndNeverForAnEmptyFirstText) {
    EXPECT_TRUE(reader::hasSameText("a b\r\nc", "abc"));
    EXPECT_TRUE(reader::hasSameText("caf\xC3\xA9\n", " caf\xC3\xA9"));
    EXPECT_FALSE(reader::hasSameText("", ""));
    EXPECT_FALSE(reader::hasSameText(" \n\t", "x"));
    EXPECT_FALSE(reader::hasSameText("abc", "abd"));
}

// One copied item. Here nullopt means that the representation is absent; rtf and html hold the
// text the importer should return, not the bytes placed on the pasteboard.
struct PasteboardTextCase {
    std::string name;
    std::optional<std::string> plain;
    std::optional<std::string> rtf;
    std::optional<std::string> html;
    std::optional<std::string> expected;
};

TEST(PasteboardText, PrefersTheRepresentationThatKeptTheLayout) {
    // The layout score picks among texts with the same characters. In the first case "a b" scores
    // 1 and "a\n b" scores 21, so RTF wins; "a\tb" also scores 1, and the tie stays with plain
    // text. The "abd" case would score 60 but differs in content. The NUL cases pass explicit
    // lengths because a string built from a bare literal would end before the NUL.
    const std::vector<PasteboardTextCase> cases{
        {"rtf kept a line break", "a b", "a\n b", std::nullopt, "a\n b"},
        {"equal scores go to plain text", "a b", "a\tb", std::nullopt, "a b"},
        {"other content is never chosen", "abc", std::nullopt, "abd\n\n\n", "abc"},
        {"html alone", std::nullopt, std::nullopt, "only html", "only html"},
        {"blank plain text is no candidate", "  \n", "rich", std::nullopt, "rich"},
        {"html beats rtf on score", "x  y", "x y", "x\ny", "x\ny"},
        {"nothing textual", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"a C string's terminating NUL is no character of it", std::string("bravo charlie \0", 15), std::nullopt,
         std::nullopt, "bravo charlie "},
        {"nor is a NUL alone a text", std::string("\0", 1), "rich", std::nullopt, "rich"},
    };
    for (const auto& testCase : cases) {
        SimulatedPasteboard pasteboard;
        SimulatedRichTextImporter importer;
        PasteboardItem item;
        if (testCase.plain) item.entries.push_back({std::string(pasteboard_type::plainText), *testCase.plain});
        if (testCase.rtf) {
            item.entries.push_back({std::string(pasteboard_type::rtf), "{\\rtf1 data}"});
            // The importer is keyed by document type and data, so this payload must equal the
            // bytes stored in the item above.
            importer.define(RichTextDocumentType::rtf, "{\\rtf1 data}", *testCase.rtf);
        }
        if (testCase.html) {
            item.entries.push_back({std::string(pasteboard_type::html), "<p>data</p>"});
            importer.define(RichTextDocumentType::html, "<p>data</p>", *testCase.html);
        }
        pasteboard.replaceContents({item});
        EXPECT_EQ(textOf(atOnce(reader::selectedText(pasteboard, importer))), testCase.expected) << testCase.name;
    }
}

// The importer has no definition for "broken", so the import fails. The failure must leave neither
// an error nor an empty candidate, just the plain text.
TEST(PasteboardText, ARichCopyThatCannotBeImportedIsSimplyMissing) {
    SimulatedPasteboard pasteboard;
    const SimulatedRichTextImporter importer;
    pasteboard.replaceContents({PasteboardItem{{{std::string(pasteboard_type::plainText), "a b"},
                                                {std::string(pasteboard_type::rtf), "broken"}}}});
    EXPECT_EQ(atOnce(reader::candidates(pasteboard, importer)), (std::vector<reader::TextCandidate>{{"a b", 0}}));
}

// A rich copy too large to be a phrase is not imported at all, however well it reads.
TEST(PasteboardText, ARichCopyAboveItsBoundIsNotImported) {
    // The limit is inclusive: a copy of exactly richTextLimit bytes is still imported, and one
    // byte more is not.
    for (const std::size_t size : {reader::richTextLimit, reader::richTextLimit + 1}) {
        SCOPED_TRACE(size);
        SimulatedPasteboard pasteboard;
        SimulatedRichTextImporter importer;
        // The opening "{\\rtf1 " is 7 characters long, so the payload has exactly size bytes.
        const std::string rtf = "{\\rtf1 " + std::string(size - 7, 'x');
        importer.define(RichTextDocumentType::rtf, rtf, "a\n b");
        pasteboard.replaceContents({PasteboardItem{{{std::string(pasteboard_type::plainText), "a b"},
                                                    {std::string(pasteboard_type::rtf), rtf}}}});
        // Once imported, the RTF text wins by 21 to 1, so getting "a b" back shows that the import
        // was skipped and not merely outscored.
        EXPECT_EQ(textOf(atOnce(reader::selectedText(pasteboard, importer))),
                  size <= reader::richTextLimit ? "a\n b" : "a b");
    }
}

TEST(LayoutFlattened, DetectsListsThatLostTheirLineBreaks) {
    // Two markers are needed in a text without any line break; a lone CR counts as a break.
    // Decimals do count as markers here, unlike in layoutScore, so "2.5 and then 3.1" is enough. A
    // number attached to a preceding letter, as in "x10.", is not a marker.
    const std::vector<std::pair<std::string, bool>> cases{
        {"1. one 2. two", true},
        {"1. one", false},
        {"Prices rose 2.5 and then 3.1 percent", true},
        {"1. one\n2. two", false},
        {"1. one\r2. two", false},
        {"\xE2\x80\xA2 milk \xE2\x80\xA2 eggs", true},
        {"\xE2\x97\x8F only one bullet", false},
        {"10. ten 11. eleven", true},
        {"x10. y", false},
    };
    for (const auto& [text, flattened] : cases) EXPECT_EQ(selection_text::looksLayoutFlattened(text), flattened) << text;
}

TEST(LanguageMix, ComparesAsciiLettersWithIdeographs) {
    // Two letters against two ideographs is mixed, while one ideograph with no ASCII letter is
    // chineseHeavy. Text with neither kind, including empty text, falls back to english.
    const std::vector<std::pair<std::string, LanguageMix>> cases{
        {"Hello world", LanguageMix::english},
        {"\xE4\xB8\xAD\xE6\x96\x87", LanguageMix::chineseHeavy},
        {"ab\xE4\xB8\xAD\xE6\x96\x87", LanguageMix::mixed},
        {"123 !?", LanguageMix::english},
        {"\xC3\xA9\xE4\xB8\xAD", LanguageMix::chineseHeavy},  // an accented letter is not ASCII
        {"", LanguageMix::english},
    };
    for (const auto& [text, mix] : cases) EXPECT_EQ(selection_text::languageMix(text), mix) << text;
}

TEST(MessagingApps, JudgeEditabilityByWhatTheyCopy) {
    using E = SelectionEditability;
    const std::string wechatRich = "com.trolltech.anymime.WeChat_RichEdit_Format";
    const std::string plain(pasteboard_type::plainText);
    struct Case {
        std::optional<std::string> app;
        std::vector<std::string> types;
        E given;
        bool accessibilitySelection;
        E expected;
    };
    // For the first three rows the copied types alone decide, overriding both the given value and
    // the accessibility selection. For WhatsApp, editable drops to readOnly only when plain text
    // is the sole type and there is no accessibility selection; an empty type list or an unknown
    // value changes nothing. Other apps, and no app at all, keep what was given even if the rich
    // type is present.
    const std::vector<Case> cases{
        {"WeChat", {plain, wechatRich}, E::readOnly, false, E::editable},
        {"WeChat", {plain}, E::editable, true, E::readOnly},
        {"\xE5\xBE\xAE\xE4\xBF\xA1", {plain}, E::unknown, false, E::readOnly},
        {"WhatsApp", {plain}, E::editable, false, E::readOnly},
        {"WhatsApp", {plain}, E::editable, true, E::editable},
        {"WhatsApp", {plain, "public.rtf"}, E::editable, false, E::editable},
        {"WhatsApp", {}, E::editable, false, E::editable},
        {"WhatsApp", {plain}, E::unknown, false, E::unknown},
        {"Notes", {plain}, E::unknown, false, E::unknown},
        {std::nullopt, {wechatRich}, E::readOnly, false, E::readOnly},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClipboardSelectionCapture::messagingAppEditability(c.app, c.types, c.given, c.accessibilitySelection),
                  c.expected)
            << c.app.value_or("no app");
    }
}

TEST(PasteboardTypeNames, ListEveryItemsTypesElseThePasteboardsOwn) {
    SimulatedPasteboard pasteboard;
    pasteboard.replaceContents({PasteboardItem{{{"public.utf8-plain-text", "a"}, {"public.rtf", "r"}}},
                                PasteboardItem{{{"public.utf8-plain-text", "b"}}}});
    // Types are listed item by item in order, and a type that two items share appears twice.
    EXPECT_EQ(ClipboardSelectionCapture::pasteboardTypeNames(pasteboard),
              (std::vector<std::string>{"public.utf8-plain-text", "public.rtf", "public.utf8-plain-text"}));
    // Without an item list the names come from the pasteboard as a whole, where the second item's
    // plain-text type no longer adds an entry.
    pasteboard.hidesItemList = true;
    EXPECT_EQ(ClipboardSelectionCapture::pasteboardTypeNames(pasteboard),
              (std::vector<std::string>{"public.utf8-plain-text", "public.rtf"}));
}

SelectionContext contextWith(std::string text) {
    return SelectionContext::make(std::move(text), "Notes", std::nullopt, SelectionEditability::unknown, std::nullopt,
                                  LanguageMix::english, std::nullopt, std::nullopt, Instant{});
}

TEST(Cleaning, UnifiesLineEndsTrimsAndDropsPlaceholders) {
    // Trimming comes before the placeholder check, and the check ignores case, so padded and
    // capitalised forms are dropped as well.
    for (const std::string blank : {"", "   \n\t ", "  undefined  ", "UNDEFINED", "Null", "\r\nnull\r\n"}) {
        EXPECT_EQ(selection_stabilization::sanitizedContext(contextWith(blank)), std::nullopt) << blank;
    }
    const auto cleaned = selection_stabilization::sanitizedContext(contextWith("hello\r\nworld  "));
    ASSERT_TRUE(cleaned);
    EXPECT_EQ(cleaned->selectedText.str(), "hello\nworld");
    // The length is that of the cleaned text: 5 + 1 + 5, with CR LF now a single character and the
    // two trailing spaces moved to the edges.
    EXPECT_EQ(cleaned->selectionLength, 11);
    EXPECT_EQ(cleaned->selectionEdges, (SelectionEdges{"", "  "}));

    // A reader that trimmed already gave its own edges; what is trimmed here lies within them.
    auto trimmedByItsReader = contextWith(" in\r\nside\t");
    trimmedByItsReader.selectionEdges = {"\n", "\r\n"};
    const auto both = selection_stabilization::sanitizedContext(trimmedByItsReader);
    ASSERT_TRUE(both);
    // The leading space goes after the reader's "\n" and the trailing tab before its "\r\n", which
    // restores the original order around the text. Edges keep their CR LF; only the text itself is
    // unified.
    EXPECT_EQ(both->selectionEdges, (SelectionEdges{"\n ", "\t\r\n"}));

    auto untouched = contextWith("as is");
    untouched.selectionLength = 99;  // a clean text keeps the length its builder gave
    EXPECT_EQ(selection_stabilization::sanitizedContext(untouched), untouched);
    // A placeholder must be the whole text, so a word that merely starts with "null" survives.
    EXPECT_TRUE(selection_stabilization::sanitizedContext(contextWith("nullable")));
}

}  // namespace
}  // namespace mirvel
