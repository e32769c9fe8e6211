/*
 * Checks that a field read from a possibly unfinished answer is either absent or has its proper
 * value. The short helpers build a new StreamingAnswerReader over the whole text for a single
 * question, and the tables and smaller tests use them to settle the rules field by field. Two
 * sweeps then cut longer answers at many byte positions: one compares each cut with the complete
 * answer, the other keeps readers alive across growing prefixes and compares them with new ones. A
 * reader is handed the whole text so far in each call to read, not just the latest chunk.
 */
#include "StreamingAnswerFields.h"

#include <gtest/gtest.h>

namespace mirvel::partialAnswer {
namespace {

using OptionalText = std::optional<std::string>;
using Fields = testing::StreamingAnswerFields;

// The fields as a reader that reads the whole text at once gives them.
OptionalText stringValue(std::string_view key, std::string_view text) { return StreamingAnswerReader(text).stringValue(key); }
OptionalText primaryText(InteractionMode mode, std::string_view text) { return StreamingAnswerReader(text).primaryText(mode); }
OptionalText supportingText(InteractionMode mode, std::string_view text) {
    return StreamingAnswerReader(text).supportingText(mode);
}
OptionalText translationText(std::string_view text) { return StreamingAnswerReader(text).translationText(); }
std::optional<std::vector<std::string>> stringArrayValue(std::string_view key, std::string_view text) {
    return StreamingAnswerReader(text).stringArrayValue(key);
}
std::optional<CandidateCardContent> candidateCardValue(std::string_view key, std::string_view text) {
    return StreamingAnswerReader(text).candidateCardValue(key);
}

// One row: the text received so far and what "meaning" must then give. Nothing distinguishes a
// value still on its way from one that can never be read, because the reader reports both as
// nullopt.
struct StringCase {
    const char* name;
    // Rows in raw literals hand the reader a backslash followed by a letter, while rows in
    // ordinary literals hand it the real byte. So R"(line\none)" holds an escape to decode, but
    // "line\none" holds a line feed, which JSON does not allow inside a string.
    std::string text;
    OptionalText meaning;

    // Test names in ctest carry the case's name rather than its bytes.
    friend void PrintTo(const StringCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class StringValueTest : public ::testing::TestWithParam<StringCase> {};

TEST_P(StringValueTest, GivesTheValueOnlyOnceItIsCompleteAndValid) {
    // Comparing the optionals keeps a finished empty string apart from no value: the row with ""
    // expects a value of length zero, and nullopt there would fail.
    EXPECT_EQ(stringValue("meaning", GetParam().text), GetParam().meaning);
}

// The last rows settle how a key is found: the first quoted "meaning" counts, even where it is
// itself a value. In {"usage": "meaning", "x": "y"} the next colon after it is the one behind "x",
// so the result is "y". When that colon leads to 1 instead, the result is nothing, and the reader
// does not search on to the later "meaning": "z". Changing this search to real key matching would
// change both rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringValueTest,
    ::testing::Values(
        StringCase{"EmptyText", "", std::nullopt},
        StringCase{"WhiteSpaceOnly", " \n\t ", std::nullopt},
        StringCase{"KeyNotArrived", R"({"mean)", std::nullopt},
        StringCase{"KeyWithNothingAfter", R"({"meaning")", std::nullopt},
        StringCase{"ColonNotArrived", R"({"meaning" )", std::nullopt},
        StringCase{"OnlySpaceAfterColon", "{\"meaning\":  \n", std::nullopt},
        StringCase{"CutInsideTheValue", R"({"meaning": "to come back to a top)", std::nullopt},
        StringCase{"ClosingQuoteArrived", R"({"meaning": "to come back to a topic")", "to come back to a topic"},
        StringCase{"TextBeforeTheObject", "Here you go:\n```json\n{\"meaning\": \"x\"}", "x"},
        StringCase{"LineBreaksAroundTheColon", "{\"meaning\"\n  :\n  \"x\"}", "x"},
        StringCase{"EscapedQuoteDoesNotClose", R"({"meaning": "say \"hi\"")", "say \"hi\""},
        StringCase{"EndsAfterABackslash", R"({"meaning": "line\)", std::nullopt},
        StringCase{"EscapeCompleted", R"({"meaning": "line\none")", "line\none"},
        StringCase{"EveryShortEscape", R"({"meaning": "\" \\ \/ \b \f \n \r \t")", "\" \\ / \b \f \n \r \t"},
        StringCase{"RawLineBreakNeverDecodes", "{\"meaning\": \"line\none\"}", std::nullopt},
        StringCase{"RawTabNeverDecodes", "{\"meaning\": \"a\tb\"}", std::nullopt},
        StringCase{"UnknownEscape", R"({"meaning": "\q"})", std::nullopt},
        StringCase{"HexEscapeOfAnotherLanguage", R"({"meaning": "\x41"})", std::nullopt},
        StringCase{"UnicodeEscape", R"({"meaning": "caf\u00e9")", "caf\u00e9"},
        StringCase{"SurrogatePairJoined", R"({"meaning": "\ud83d\ude00")", "\U0001F600"},
        StringCase{"LoneHighSurrogate", R"({"meaning": "\ud83d")", std::nullopt},
        StringCase{"LoneLowSurrogate", R"({"meaning": "\ude00")", std::nullopt},
        StringCase{"ShortUnicodeEscape", R"({"meaning": "\u00e")", std::nullopt},
        StringCase{"UnicodeEscapeCutOff", R"({"meaning": "\u00)", std::nullopt},
        StringCase{"MalformedUtf8", "{\"meaning\": \"\xC3\x28\"}", std::nullopt},
        StringCase{"NonAsciiKeptAsIs", "{\"meaning\": \"\xE4\xBD\xA0\xE5\xA5\xBD\"}", "\xE4\xBD\xA0\xE5\xA5\xBD"},
        StringCase{"EmptyString", R"({"meaning": "")", ""},
        StringCase{"Null", R"({"meaning": null})", std::nullopt},
        StringCase{"Number", R"({"meaning": 3})", std::nullopt},
        StringCase{"List", R"({"meaning": ["x"]})", std::nullopt},
        StringCase{"Object", R"({"meaning": {"x": "y"}})", std::nullopt},
        StringCase{"KeyEarlierAsAValueTakesTheNextColon", R"({"usage": "meaning", "x": "y"})", "y"},
        StringCase{"KeyEarlierAsAValueThenNotAString", R"({"usage": "meaning", "x": 1, "meaning": "z"})",
                   std::nullopt},
        StringCase{"FirstOccurrenceWins", R"({"meaning": "first", "meaning": "second"})", "first"}),
    [](const ::testing::TestParamInfo<StringCase>& info) { return info.param.name; });

// The search for a key takes no account of nesting, so the order of the fields in the answer
// decides. The same two explanations are present in both texts, and only their positions differ.
TEST(PartialAnswerReaderTest, TheFirstQuotedKeyWinsEvenInsideTheCard) {
    const std::string cardFirst =
        R"({"primarySuggestion": "p", "learningInsight": {"explanation": "card's"}, "explanation": "top-level"})";
    EXPECT_EQ(supportingText(InteractionMode::writing, cardFirst), "card's");
    const std::string templateOrder =
        R"({"primarySuggestion": "p", "alternatives": [], "explanation": "top-level", "learningInsight": {"explanation": "card's"}})";
    EXPECT_EQ(supportingText(InteractionMode::writing, templateOrder), "top-level");
}

// All four keys are present with different values, so a mode that picked the wrong key would show
// a wrong letter instead of merely nothing. Ambiguous takes "meaning" and "usage", the pair that
// the reading mode takes too.
TEST(PartialAnswerReaderTest, AmbiguousReadsTheReadingKeys) {
    const std::string answer = R"({"meaning": "m", "usage": "u", "primarySuggestion": "p", "explanation": "e"})";
    EXPECT_EQ(primaryText(InteractionMode::ambiguous, answer), "m");
    EXPECT_EQ(supportingText(InteractionMode::ambiguous, answer), "u");
    EXPECT_EQ(primaryText(InteractionMode::writing, answer), "p");
    EXPECT_EQ(supportingText(InteractionMode::writing, answer), "e");
}

// The fallback applies whenever "translation" gives no value, whether it is missing, unfinished or
// null. The result can therefore change while an answer grows, from "c" to "t", which is why the
// sweep over cuts below accepts either value for this field.
TEST(PartialAnswerReaderTest, TranslationFallsBackToTheOlderKeyUntilItsOwnIsComplete) {
    EXPECT_EQ(translationText(R"({"translation": "t", "chineseInterpretation": "c"})"), "t");
    EXPECT_EQ(translationText(R"({"chineseInterpretation": "c"})"), "c");
    // The newer key has arrived, but its value has no closing quote yet, so it reads as nothing
    // and the older key still supplies the text.
    EXPECT_EQ(translationText(R"({"chineseInterpretation": "c", "translation": "t-not-yet)"), "c");
    EXPECT_EQ(translationText(R"({"translation": null, "chineseInterpretation": "c"})"), "c");
    EXPECT_EQ(translationText(R"({"meaning": "m"})"), std::nullopt);
}

struct ListCase {
    const char* name;
    std::string text;
    // An empty list and nullopt mean different things: the first is a closed list with no text
    // left in it, the second a list that is not closed or cannot be used.
    std::optional<std::vector<std::string>> alternatives;

    // Test names in ctest carry the case's name rather than its bytes.
    friend void PrintTo(const ListCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class StringArrayValueTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(StringArrayValueTest, GivesTheListOnceItIsClosed) {
    EXPECT_EQ(stringArrayValue("alternatives", GetParam().text), GetParam().alternatives);
}

// Items are trimmed and then dropped if blank, so [" one ", "", "  ", "two"] gives two items. An
// item that cannot be read is not dropped in the same way: the 2 in ["one", 2] or a raw line break
// in a string rejects the whole list. A bracket inside a string does not close the list, so "a ]
// b" stays one item.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringArrayValueTest,
    ::testing::Values(
        ListCase{"NotClosedEvenWithCompleteItems", R"({"alternatives": ["one", "two")", std::nullopt},
        ListCase{"ClosedTrimmedBlankDropped", R"({"alternatives": [" one ", "", "  ", "two"]})",
                 std::vector<std::string>{"one", "two"}},
        ListCase{"EmptyList", R"({"alternatives": []})", std::vector<std::string>{}},
        ListCase{"BlankItemsOnly", R"({"alternatives": [" ", "\n"]})", std::vector<std::string>{}},
        ListCase{"ItemThatIsNotAString", R"({"alternatives": ["one", 2]})", std::nullopt},
        ListCase{"BracketInsideAnItem", R"({"alternatives": ["a ] b", "c"]})", std::vector<std::string>{"a ] b", "c"}},
        ListCase{"NotAList", R"({"alternatives": "one"})", std::nullopt},
        ListCase{"ItemWithARawLineBreak", "{\"alternatives\": [\"a\nb\"]}", std::nullopt}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.name; });

// A bare card object that the tests put behind a key of their choice. It holds traps for finding
// its end: braces inside a string, and a nested list and object under a key that the card does not
// use.
const char* const fullCard =
    R"({"headlinePhrase": "circle back", "explanation": "return to {a topic}", "usageNote": "u", )"
    R"("toneRegisterNote": "t", "examples": ["Let's circle back.", "I'll circle back"], "extra": [1, {"x": null}]})";

TEST(PartialAnswerReaderTest, ReadsACardOnlyInItsExactFormOnceClosed) {
    const std::string answer = std::string(R"({"saveSuggestion": )") + fullCard + "}";
    const auto card = candidateCardValue("saveSuggestion", answer);
    // This has to stop the test on failure, since the lines below dereference the card.
    ASSERT_TRUE(card);
    EXPECT_EQ(card->headlinePhrase, Text("circle back"));
    EXPECT_EQ(card->explanation, Text("return to {a topic}"));
    EXPECT_EQ(card->examples, (std::vector<Text>{"Let's circle back.", "I'll circle back"}));

    // The answer ends in null}]}} and loses its last three characters, leaving null} at the end.
    // The last brace then closes only the inner object, so a reader that took any final brace for
    // the card's own would wrongly give a card here.
    EXPECT_FALSE(candidateCardValue("saveSuggestion", answer.substr(0, answer.size() - 3)));
    EXPECT_FALSE(candidateCardValue("saveSuggestion", R"({"saveSuggestion": null})"));
    // Here "toneRegisterNote" is absent, and one absent field is enough to refuse the card as a
    // whole. An additional key, as in fullCard, is no obstacle.
    EXPECT_FALSE(candidateCardValue(
        "saveSuggestion",
        R"({"saveSuggestion": {"headlinePhrase": "h", "explanation": "e", "usageNote": "u", "examples": []}})"));
    // Every key is present this time, but "examples" is a string where a list is needed.
    EXPECT_FALSE(candidateCardValue(
        "saveSuggestion", R"({"saveSuggestion": {"headlinePhrase": "h", "explanation": "e", "usageNote": "u", )"
                          R"("toneRegisterNote": "t", "examples": "one"}})"));
}

// Every field of a few whole answers, read from every cut of them: a cut gives nothing or the
// value the whole answer gives (for the translation: the value of either of its two keys).
TEST(PartialAnswerReaderTest, NoCutGivesAValueTheWholeAnswerDoesNotHold) {
    // The texts are dense with places where a cut could mislead: escaped quotes, a surrogate pair
    // written as two escapes, a bracket inside an item and text before the object. In the first
    // answer the older translation key comes before the newer one, so cuts between them exercise
    // the fallback.
    const std::pair<InteractionMode, std::string> answers[] = {
        {InteractionMode::reading,
         std::string(R"({"meaning": "to \"revisit\"\nlater", "usage": "caf\u00e9 \ud83d\ude00", )"
                     R"("alternatives": [" a ", "b]"], "chineseInterpretation": "c", "translation": "t", )"
                     R"("saveSuggestion": )") +
             fullCard + "}"},
        {InteractionMode::writing,
         std::string(R"(```json {"primarySuggestion": "We\/you", "alternatives": ["x", "y"], )"
                     R"("explanation": "\u4f60", "learningInsight": )") +
             fullCard + "}"},
    };
    for (const auto& [mode, answer] : answers) {
        const auto primary = primaryText(mode, answer);
        const auto supporting = supportingText(mode, answer);
        const auto alternatives = stringArrayValue("alternatives", answer);
        const auto card = candidateCardValue(candidateCardKey(mode), answer);
        // Without this, a field that no text ever gave would let the whole loop pass without
        // comparing anything.
        ASSERT_TRUE(primary && supporting && alternatives && card);
        // The upper bound is inclusive, so both the empty text and the complete answer are among
        // the cuts.
        for (std::size_t cut = 0; cut <= answer.size(); ++cut) {
            const std::string_view part = std::string_view(answer).substr(0, cut);
            SCOPED_TRACE(std::string(part));
            // A cut that gives nothing is accepted as it is. These checks forbid a wrong early
            // value but do not demand that a value appears early; the tables above cover that.
            if (const auto value = primaryText(mode, part)) {
                EXPECT_EQ(value, primary);
            }
            if (const auto value = supportingText(mode, part)) {
                EXPECT_EQ(value, supporting);
            }
            if (const auto value = stringArrayValue("alternatives", part)) {
                EXPECT_EQ(value, alternatives);
            }
            if (const auto value = candidateCardValue(candidateCardKey(mode), part)) {
                EXPECT_EQ(value, card);
            }
            if (const auto value = translationText(part)) {
                EXPECT_TRUE(value == stringValue("translation", answer) ||
                            value == stringValue("chineseInterpretation", answer));
            }
        }
    }
}


// A reader that goes on from where it stopped, fed an answer chunk by chunk and asked for every
// field after each chunk, gives exactly what a reader of the same text from its beginning gives:
// also where a chunk ends inside a key, an escape, or a character of the white space after a
// colon.
TEST(StreamingAnswerReaderTest, ReadingOnFromWhereItStoppedGivesWhatReadingAfreshGives) {
    // The white space after some colons takes several bytes in UTF-8: U+3000 is E3 80 80, so small
    // chunks end in the middle of it. The last answer has E3 80 followed by X, which starts like
    // that character and then turns out not to be it. The second answer repeats "explanation"
    // before, inside and after the card, so a resumed search must stay with the first.
    const std::string answers[] = {
        std::string("Sure!\n```json\n{\"meaning\":\u3000\u2028 \"to \\\"revisit\\\"\\nlater\", \"usage\"\n:\u00a0\"caf\u00e9 \\ud83d\\ude00\", ")
            + R"("alternatives": [" a ", "b]", "{c}"], "chineseInterpretation": "c", "translation": "t", "saveSuggestion": )" +
            fullCard + "}\n```",
        std::string(R"({"primarySuggestion": "We\/you", "explanation": "card first", "alternatives": ["x",)") +
            "\u0085\"y\"], \"learningInsight\": " + fullCard + R"(, "explanation": "top-level"})",
        // A malformed byte after a colon, and a value that is not the kind asked for.
        "{\"meaning\": \xE3\x80X, \"usage\": \xE3, \"alternatives\": {\"a\": 1}, \"primarySuggestion\": [\"p\"]}",
    };
    for (const std::string& answer : answers) {
        // One-byte chunks stop at each position, two and three shift the stops within multi-byte
        // characters, and the larger ones let several tokens arrive at once.
        for (const std::size_t chunk : {1u, 2u, 3u, 7u, 16u}) {
            SCOPED_TRACE(std::to_string(chunk) + "-byte chunks of " + answer);
            // Each layout has its own long-lived reader, so what one has kept from earlier
            // questions cannot influence the other.
            StreamingAnswerReader writing;
            StreamingAnswerReader reading;
            // The step is clamped to the end, so 10 bytes in chunks of 7 would give the cuts 0, 7
            // and 10. Because the cut then stays at the end, the loop can finish only through the
            // break after the comparison.
            for (std::size_t cut = 0;; cut = std::min(cut + chunk, answer.size())) {
                const std::string_view part = std::string_view(answer).substr(0, cut);
                writing.read(part);
                reading.read(part);
                StreamingAnswerReader afresh(part);
                // An assertion ends the test at the first difference and prints the cut, since
                // later steps would mostly repeat the same failure.
                ASSERT_EQ(Fields::of(writing, InteractionMode::writing), Fields::of(afresh, InteractionMode::writing)) << cut;
                ASSERT_EQ(Fields::of(reading, InteractionMode::reading), Fields::of(afresh, InteractionMode::reading)) << cut;
                if (cut == answer.size()) break;
            }
        }
    }
}

TEST(StreamingAnswerReaderTest, ATextThatDoesNotGoOnFromTheLastOneIsReadAfresh) {
    StreamingAnswerReader reader(R"({"meaning": "first answer", "usage": "u"})");
    EXPECT_EQ(reader.primaryText(InteractionMode::reading), "first answer");
    // This text shares its beginning with the previous one and parts from it inside the value. A
    // reader that kept its earlier result would still give "first answer", although the new value
    // is not closed.
    reader.read(R"({"meaning": "second)");
    EXPECT_EQ(reader.primaryText(InteractionMode::reading), std::nullopt);
    reader.read(R"({"meaning": "second answer"})");
    EXPECT_EQ(reader.primaryText(InteractionMode::reading), "second answer");
    // This text is longer than the one before it yet does not continue it, so length alone cannot
    // tell the reader whether it may go on from where it stopped.
    reader.read(R"({"meaning": "first answer", "usage": "u"})");
    EXPECT_EQ(reader.primaryText(InteractionMode::reading), "first answer");
    EXPECT_EQ(reader.supportingText(InteractionMode::reading), "u");
}

}  // namespace
}  // namespace mirvel::partialAnswer
