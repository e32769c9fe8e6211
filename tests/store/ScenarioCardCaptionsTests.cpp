/*
 * Checks the texts shown for a card: display names for page hints, source lines, saved captions,
 * dates and trimmed texts. Hints pass through the name formatter first, and the caption tests then
 * expect its results inside whole sentences, so a change to a display name can break both groups.
 * The fixture builds cards saved at one fixed moment and sets locale and time zone, on which the
 * date wording depends.
 */
#include "StoreTestSupport.h"

#include "store/ScenarioCardCaptions.h"
#include "store/ScenarioCardPageHintFormatter.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

// 2026-03-03 12:00 UTC.
constexpr Instant thirdOfMarch{794232000};

TEST(ScenarioCardPageHintFormatter, NamesKnownAndOtherHints) {
    // Underscores and runs of whitespace become one space, and each word gets a capital first
    // letter and lower case after it, beyond ASCII too. Hyphens and dots do not split words, so
    // "my-app_beta" gives "My-app Beta". Some names have their own spelling: the general rule
    // alone would turn "WHATSAPP_WEB" into "Whatsapp Web". Blank and missing hints both give no
    // name.
    const std::vector<std::pair<std::optional<std::string_view>, std::optional<std::string>>> cases{
        {"notion", "Notion"},
        {"  Notion \n", "Notion"},
        {" Gmail_Web ", "Gmail Web"},
        {"WHATSAPP_WEB", "WhatsApp Web"},
        {"google_slides", "Google Slides"},
        {"linear_web", "Linear Web"},
        {"my_custom_app", "My Custom App"},
        {"DOCS_beta  view", "Docs Beta View"},
        {"my-app_beta", "My-app Beta"},
        {"docs.example.com", "Docs.example.com"},
        {"line\nbreak__twice", "Line Break Twice"},
        {"\u00E9cole_\u00C9T\u00C9", "\u00C9cole \u00C9t\u00E9"},
        {"", std::nullopt},
        {" \t\n", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [hint, expected] : cases) {
        EXPECT_EQ(ScenarioCardPageHintFormatter::displayName(hint), expected) << hint.value_or("(none)");
    }
}

class ScenarioCardCaptionsTest : public ::testing::Test {
protected:
    // Starts from the shared sample card and replaces what the captions depend on. The creation
    // time is 07:00 on March 3 in New York, well away from midnight.
    static ScenarioCard card(SourceType sourceType, std::optional<Text> app, std::optional<Text> page) {
        auto result = testing::makeCard(thirdOfMarch.secondsSinceReferenceDate);
        result.sourceType = sourceType;
        result.sourceAppHint = std::move(app);
        result.sourcePageHint = std::move(page);
        return result;
    }

    // Without fixed defaults, the expected "Mar 3, 2026" would depend on the settings of the
    // machine running the tests.
    testing::ScopedIcuDefaults defaults_{"en_US", "America/New_York"};
};

TEST_F(ScenarioCardCaptionsTest, SourceLinesAndCaptionsFollowTheHints) {
    struct Case {
        SourceType sourceType;
        std::optional<Text> app;
        std::optional<Text> page;
        std::optional<std::string> expectedSourceLine;
        std::string expectedCaption;
    };
    // The source line puts the app before the page, while the caption names the page first, with
    // "in", and then the app, with "on". A blank hint counts as missing, so "  Safari \n" with a
    // page of spaces reads like Safari alone. With neither hint there is no source line, and the
    // caption ends after the verb.
    const std::vector<Case> cases{
        {SourceType::writing, Text("Mail"), Text("gmail_web"), "Mail \u00B7 Gmail Web",
         "Saved Mar 3, 2026 while writing in Gmail Web on Mail."},
        {SourceType::reading, std::nullopt, std::nullopt, std::nullopt, "Saved Mar 3, 2026 while reading."},
        {SourceType::reading, Text("Preview"), std::nullopt, "Preview", "Saved Mar 3, 2026 while reading on Preview."},
        {SourceType::writing, std::nullopt, Text("slack_web"), "Slack Web", "Saved Mar 3, 2026 while writing in Slack Web."},
        {SourceType::reading, Text("  Safari \n"), Text("   "), "Safari", "Saved Mar 3, 2026 while reading on Safari."},
        {SourceType::writing, Text(" "), std::nullopt, std::nullopt, "Saved Mar 3, 2026 while writing."},
    };
    for (const auto& [sourceType, app, page, expectedSourceLine, expectedCaption] : cases) {
        SCOPED_TRACE(expectedCaption);
        const auto subject = card(sourceType, app, page);
        EXPECT_EQ(ScenarioCardCaptions::sourceLine(subject), expectedSourceLine);
        EXPECT_EQ(ScenarioCardCaptions::savedCaption(subject), expectedCaption);
    }
}

TEST_F(ScenarioCardCaptionsTest, WordsForTheSourceType) {
    // With both hints missing, the words can come from the source type alone.
    const auto writing = card(SourceType::writing, std::nullopt, std::nullopt);
    const auto reading = card(SourceType::reading, std::nullopt, std::nullopt);
    EXPECT_EQ(ScenarioCardCaptions::sourceTypeTitle(writing), "Writing");
    EXPECT_EQ(ScenarioCardCaptions::sourceTypeTitle(reading), "Reading");
    EXPECT_EQ(ScenarioCardCaptions::savedContextPhrase(writing), "while writing");
    EXPECT_EQ(ScenarioCardCaptions::savedContextPhrase(reading), "while reading");
}

TEST_F(ScenarioCardCaptionsTest, DatesFollowTheLocaleAndTimeZone) {
    const auto subject = card(SourceType::reading, std::nullopt, std::nullopt);
    EXPECT_EQ(ScenarioCardCaptions::savedDateText(subject), "Mar 3, 2026");
    {
        // Overrides the fixture's defaults until the end of this block. The caption has to pick up
        // the change at once, so a date format kept from the call above would fail.
        testing::ScopedIcuDefaults german{"de_DE", "Europe/Berlin"};
        EXPECT_EQ(ScenarioCardCaptions::savedDateText(subject), "03.03.2026");
    }
    // Just after midnight in Tokyo it is already the next day there.
    auto late = subject;
    // Adds 43260 seconds to 12:00 UTC, giving 00:01 UTC on March 4. That is 09:01 in Tokyo but
    // still 19:01 on March 3 in New York, so the expected date shows which zone was used.
    late.createdAt = thirdOfMarch.addingSeconds(12 * 3600 + 60);
    testing::ScopedIcuDefaults tokyo{"en_US", "Asia/Tokyo"};
    EXPECT_EQ(ScenarioCardCaptions::savedDateText(late), "Mar 4, 2026");
}

TEST_F(ScenarioCardCaptionsTest, TrimmedTextsAreNothingWhenBlank) {
    auto subject = card(SourceType::writing, std::nullopt, std::nullopt);
    EXPECT_EQ(ScenarioCardCaptions::trimmedSourceText(subject), "we will talk later");
    EXPECT_EQ(ScenarioCardCaptions::trimmedRewrittenText(subject), "Let's circle back on this.");

    // Newlines and tabs count as blank just as spaces do. The rewritten text is optional, so blank
    // and absent are checked separately and have to give the same answer.
    subject.sourceText = " \n ";
    subject.rewrittenText = Text(" \t ");
    EXPECT_EQ(ScenarioCardCaptions::trimmedSourceText(subject), std::nullopt);
    EXPECT_EQ(ScenarioCardCaptions::trimmedRewrittenText(subject), std::nullopt);
    subject.rewrittenText.reset();
    EXPECT_EQ(ScenarioCardCaptions::trimmedRewrittenText(subject), std::nullopt);
}

}  // namespace
}  // namespace mirvel
