/*
 * Feeds model answers, wrapped, damaged or incomplete, to the response parser and checks which
 * object it settles on and how its fields are read. The helpers reading and writing turn a parser
 * error or a result of the other kind into nullopt, so most cases compare plain optionals. The
 * first tests cover the choice of object and the field rules: required texts, lenient lists,
 * optional cards and translation. The later ones cover recovery when stray quotes or braces
 * mislead the standard walk, very large texts and cancellation.
 */
#include "engine/AssistanceResponseParser.h"

#include "core/Cancellation.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

// The padded meaning and the blank alternative are deliberate: results must come back trimmed and
// without blanks.
constexpr std::string_view kReading =
    R"({"meaning": " to revisit later ", "usage": "workplace", "alternatives": ["come back", " ", "revisit"]})";
// Gives alternatives as a single text instead of a list, a form the parser has to accept too.
constexpr std::string_view kWriting =
    R"({"primarySuggestion": "Could you check?", "alternatives": "Can you check?", "explanation": "Polite."})";

// Catches only the parser's own error, so a cancellation or another exception still fails the test
// that calls it.
std::optional<ReadingAssistResult> reading(std::string_view text, bool translation = false) {
    try {
        const auto result = AssistanceResponseParser().parse(text, InteractionMode::reading, translation);
        if (result.reading()) return *result.reading();
    } catch (const AssistanceResponseParserError&) {
    }
    return std::nullopt;
}

std::optional<WritingAssistResult> writing(std::string_view text) {
    try {
        const auto result = AssistanceResponseParser().parse(text, InteractionMode::writing, false);
        if (result.writing()) return *result.writing();
    } catch (const AssistanceResponseParserError&) {
    }
    return std::nullopt;
}

std::string with(std::string_view prefix, std::string_view body, std::string_view suffix = "") {
    return std::string(prefix) + std::string(body) + std::string(suffix);
}

TEST(AssistanceResponseParser, FindsTheAnswerAmongWrappers) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> meaning;
    };
    // Together the cases fix an order of preference: the last complete top-level answer wins, a
    // truncated one falls back to an earlier one, and an inner object counts only once the object
    // around it has failed as an answer. Braces inside strings do not count, and invalid UTF-8
    // leaves no answer.
    const std::vector<Case> cases{
        {"bare", std::string(kReading), "to revisit later"},
        {"code fence", with("```json\n", kReading, "\n```"), "to revisit later"},
        {"reasoning before", with("<think>The user wants help.</think>\n", kReading), "to revisit later"},
        {"trailing remark with braces", with("", kReading, "\nReplace {name} as needed."), "to revisit later"},
        {"second of two answers wins",
         with(kReading, "\n", R"({"meaning": "second", "usage": "u"})"), "second"},
        {"truncated last answer falls back to the earlier",
         with(kReading, "\n", R"({"meaning": "cut off", "usage": )"), "to revisit later"},
        {"truncated only answer", R"({"meaning": "cut off", "usage": "u")", std::nullopt},
        {"brace inside a string",
         R"(note {"meaning": "a { b", "usage": "say \"}\" here"} end)", "a { b"},
        {"an inner answer is reached once the top-level object fails",
         R"({"wrapper": {"meaning": "inner", "usage": "u"}})", "inner"},
        {"a top-level answer wins over an inner one",
         R"({"meaning": "outer", "usage": "u", "extra": {"meaning": "inner", "usage": "u"}})", "outer"},
        {"whole text tried when no braces", "[\"meaning\"]", std::nullopt},
        {"empty", "", std::nullopt},
        {"blank", " \n\t ", std::nullopt},
        {"invalid utf-8", "{\"meaning\": \"\xff\", \"usage\": \"u\"}", std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto result = reading(testCase.text);
        // Fails first if just one side has a value, so that the expected meaning can be
        // dereferenced below.
        ASSERT_EQ(result.has_value(), testCase.meaning.has_value());
        if (result) {
            EXPECT_EQ(result->meaning.str(), *testCase.meaning);
        }
    }
}

TEST(AssistanceResponseParser, FailureIsInvalidJSONWithItsText) {
    try {
        AssistanceResponseParser().parse("no answer here", InteractionMode::reading, false);
        FAIL() << "expected a failure";
    } catch (const AssistanceResponseParserError& error) {
        EXPECT_EQ(error.kind(), AssistanceResponseParserError::Kind::invalidJSON);
        EXPECT_STREQ(error.what(), "Mirvel could not understand the model response.");
    }
    // Each sample lacks the members that the other mode requires, so a complete answer for the
    // wrong mode is a failure as well.
    EXPECT_FALSE(reading(kWriting));
    EXPECT_FALSE(writing(kReading));
}

TEST(AssistanceResponseParser, RequiredTexts) {
    struct Case {
        const char* name;
        const char* primary;
        std::optional<std::string> expected;
    };
    // A required text may come as a list, which then gives its first non-blank element, but only
    // if the whole list is made of texts: ["First", 2] fails although its first element would do.
    const std::vector<Case> cases{
        {"text is trimmed", R"(" \n Rewrite \t")", "Rewrite"},
        {"first non-blank list element", R"(["", "  ", " First ", "Second"])", "First"},
        {"empty", R"("")", std::nullopt},
        {"blank", R"("   ")", std::nullopt},
        {"list of blanks", R"(["", " "])", std::nullopt},
        {"list with a number is not a list of texts", R"(["First", 2])", std::nullopt},
        {"number", "3", std::nullopt},
        {"null", "null", std::nullopt},
        {"object", R"({"text": "x"})", std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The explanation is always valid here, so the primary suggestion alone decides the
        // outcome. It is spliced in as raw JSON, which is why the cases carry their own quotes.
        const auto result = writing(std::string(R"({"explanation": "e", "primarySuggestion": )") + testCase.primary + "}");
        ASSERT_EQ(result.has_value(), testCase.expected.has_value());
        if (result) {
            EXPECT_EQ(result->primarySuggestion.str(), *testCase.expected);
        }
    }
    // The explanation is required too.
    EXPECT_FALSE(writing(R"({"primarySuggestion": "p"})"));
}

TEST(AssistanceResponseParser, FlexibleLists) {
    struct Case {
        const char* name;
        const char* alternatives;
        std::vector<Text> expected;
    };
    // Alternatives are lenient where required texts are strict: a number, null or a mixed list
    // gives an empty list, and the answer itself survives. In a mixed list even the good element
    // "a" is dropped.
    const std::vector<Case> cases{
        {"list keeps order, drops blanks, trims", R"([" a ", "", "b", "  "])", {"a", "b"}},
        {"single text", R"(" only ")", {"only"}},
        {"blank single text", R"("  ")", {}},
        {"number", "7", {}},
        {"mixed list is dropped whole", R"(["a", 1])", {}},
        {"null", "null", {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto result =
            reading(std::string(R"({"meaning": "m", "usage": "u", "alternatives": )") + testCase.alternatives + "}");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->alternatives, testCase.expected);
    }
    const auto missing = writing(R"({"primarySuggestion": "p", "explanation": "e"})");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->alternatives.empty());
    EXPECT_EQ(writing(kWriting)->alternatives, std::vector<Text>{"Can you check?"});
}

TEST(AssistanceResponseParser, OptionalCards) {
    // The text opens both the answer and the card inside it, and the two closing braces end them,
    // so callers pass only the card's fields.
    const auto cardWith = [](std::string_view fields) {
        return std::string(R"({"primarySuggestion": "p", "explanation": "e", "learningInsight": {)") +
               std::string(fields) + "}}";
    };
    // Leaves examples out on purpose: the tests append a list of their own or, for the reading
    // card below, none.
    const std::string complete =
        R"("headlinePhrase": " circle back ", "explanation": "x", "usageNote": "u", "toneRegisterNote": "t")";

    const auto full = writing(cardWith(complete + R"(, "examples": [" One. ", ""])"));
    ASSERT_TRUE(full && full->learningInsight);
    EXPECT_EQ(*full->learningInsight, (CandidateCardContent{"circle back", "x", "u", "t", {"One."}}));

    const auto noExamples = writing(cardWith(complete + R"(, "examples": [])"));
    ASSERT_TRUE(noExamples && noExamples->learningInsight);
    EXPECT_TRUE(noExamples->learningInsight->examples.empty());

    // A card is kept whole or not at all: a blank note, a missing note and a list as headline each
    // drop it. The list shows that cards do not use the first-element rule of the required texts.
    // The answer around the card must survive.
    const std::vector<std::string> dropped{
        R"("headlinePhrase": "h", "explanation": "x", "usageNote": "u", "toneRegisterNote": " ")",
        R"("headlinePhrase": "h", "explanation": "x", "usageNote": "u")",
        R"("headlinePhrase": ["h"], "explanation": "x", "usageNote": "u", "toneRegisterNote": "t")",
    };
    for (const auto& fields : dropped) {
        SCOPED_TRACE(fields);
        const auto result = writing(cardWith(fields));
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->learningInsight);
        EXPECT_EQ(result->primarySuggestion, Text("p"));
    }
    const auto notAnObject = writing(R"({"primarySuggestion": "p", "explanation": "e", "learningInsight": "x"})");
    ASSERT_TRUE(notAnObject);
    EXPECT_FALSE(notAnObject->learningInsight);

    // Covers the reading side's card under its own key, and also shows that a card without an
    // examples member is accepted.
    const auto readingCard = reading(std::string(R"({"meaning": "m", "usage": "u", "saveSuggestion": {)") + complete + "}}");
    ASSERT_TRUE(readingCard && readingCard->saveSuggestion);
    EXPECT_EQ(readingCard->saveSuggestion->headlinePhrase, Text("circle back"));
}

TEST(AssistanceResponseParser, TranslationOnlyWhenAskedFor) {
    struct Case {
        const char* name;
        const char* fields;
        bool flag;
        std::optional<Text> expected;
    };
    // With the flag on, the newer key is tried first and the older one serves when it is blank or
    // missing. With the flag off neither is read. A value of the wrong type costs only the
    // translation, not the answer.
    const std::vector<Case> cases{
        {"translation", R"("translation": " 稍后再说 ")", true, Text("稍后再说")},
        {"flag off ignores it", R"("translation": "稍后再说")", false, std::nullopt},
        {"older key", R"("chineseInterpretation": "旧")", true, Text("旧")},
        {"older key with flag off", R"("chineseInterpretation": "旧")", false, std::nullopt},
        {"blank translation falls back to the older key", R"("translation": " ", "chineseInterpretation": "旧")",
         true, Text("旧")},
        {"translation wins over the older key", R"("translation": "新", "chineseInterpretation": "旧")", true,
         Text("新")},
        {"list gives its first non-blank", R"("translation": ["", "第一"])", true, Text("第一")},
        {"unusable translation leaves the answer", R"("translation": 5)", true, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto result =
            reading(std::string(R"({"meaning": "m", "usage": "u", )") + testCase.fields + "}", testCase.flag);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->translation, testCase.expected);
    }
}

// Prose before the answer can throw the string state out of step; the answer must still be found.
TEST(AssistanceResponseParser, ProseThatUnbalancesTheScanBeforeAValidAnswer) {
    // An odd quote swaps inside and outside for the quotes after it, so the answer's braces seem
    // to lie in a string. An unclosed brace leaves the answer one level down in an object that
    // never ends. The third text does both.
    const std::vector<std::string> prose{
        "The user said \"circle back. Here is the JSON:\n",
        "Think: a template like {name is unclosed.\n",
        "Quote \" and brace { both left open.\n",
    };
    for (const auto& before : prose) {
        SCOPED_TRACE(before);
        const auto readingResult = reading(before + std::string(kReading));
        ASSERT_TRUE(readingResult);
        EXPECT_EQ(readingResult->meaning, Text("to revisit later"));
        // Runs the same prose before a writing answer, so that recovery is not tied to one mode.
        const auto writingResult = writing(before + std::string(kWriting));
        ASSERT_TRUE(writingResult);
        EXPECT_EQ(writingResult->primarySuggestion, Text("Could you check?"));
    }
}

TEST(AssistanceResponseParser, RecoveryKeepsWhatTheStandardScanAlreadyFinds) {
    // Both answers are found by the standard walk; the later one wins as before.
    const auto twoAnswers =
        reading(with(R"({"meaning": "first", "usage": "u"} and )", R"({"meaning": "second", "usage": "u"})"));
    ASSERT_TRUE(twoAnswers);
    EXPECT_EQ(twoAnswers->meaning, Text("second"));

    // The stray quote hides the first answer from the standard walk, which still finds the
    // second; recovery does not run and the second answer stays the result.
    const auto hidden = reading(R"(say " {"meaning": "first", "usage": "u"} " then {"meaning": "second", "usage": "u"})");
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->meaning, Text("second"));

    // When recovery runs, the answer is the whole object, not an inner one.
    const auto nested = writing(
        std::string("Note \" first.\n") +
        R"({"primarySuggestion": "p", "explanation": "e", "learningInsight": {"headlinePhrase": "h", )"
        R"("explanation": "x", "usageNote": "u", "toneRegisterNote": "t", "examples": ["{e}"]}})");
    // The odd quote in the note forces recovery. The card with "{e}" in its examples is there to
    // tempt the search into an inner brace; its presence in the result proves that the outer
    // object was taken.
    ASSERT_TRUE(nested);
    EXPECT_TRUE(nested->learningInsight);
}

TEST(AssistanceResponseParser, DelimiterCombinedWithAMarkIsNotADelimiter) {
    // The quote with a combining acute is one user-perceived character and opens no string, so
    // the walk sees the first answer and then a string that swallows the second.
    const auto result = reading(std::string("\"\u0301 ") + R"({"meaning": "a", "usage": "u"} " {"meaning": "b", "usage": "u"})");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->meaning, Text("a"));
}

std::string repeated(std::string_view part, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += part;
    return text;
}

// The shapes that once took seconds to give up on; the reading behind the recovery is checked
// for its work in EmbeddedJsonObjectsTests.
TEST(AssistanceResponseParser, LargeTextsThatHideOrHoldNoAnswer) {
    const std::string nesting = repeated(R"({"a":)", 16000);
    const std::string closing = repeated("}", 16000);
    // None of the 16000 levels holds a required member, so the parser has to give up on them all.
    EXPECT_FALSE(writing(nesting + "1" + closing));
    // The same nesting with an answer at its centre: the parser must work through the enclosing
    // objects, which fail, to reach it.
    const auto deepest = writing(nesting + std::string(kWriting) + closing);
    ASSERT_TRUE(deepest);
    EXPECT_EQ(deepest->primarySuggestion, Text("Could you check?"));

    // Each inner quote is escaped, so after the first two characters the text is one string that
    // never closes, about 99,000 characters long, and no brace in it starts a valid object.
    const std::string escaped = "{\"" + repeated(R"({\"id\":1},)", 9000);
    EXPECT_FALSE(reading(escaped));
    // Added behind that open string, the answer must still be found from its own brace.
    const auto after = reading(escaped + "\n" + std::string(kReading));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->meaning, Text("to revisit later"));
}

TEST(AssistanceResponseParser, AStopRequestEndsParsing) {
    std::stop_source stop;
    stop.request_stop();
    // The first text is answered by the standard walk and the second, with its odd quote, needs
    // recovery. Since the stop is requested beforehand, parsing must throw on either one instead
    // of returning the answer it holds.
    for (const std::string& text : {std::string(kReading), "Quote \" first " + std::string(kReading)}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(AssistanceResponseParser().parse(text, InteractionMode::reading, false, stop.get_token()),
                     CancellationError);
    }
}

}  // namespace
}  // namespace mirvel
