/*
 * Pins how ContextRouter turns a selection's text, app, page hint, role and editability into a
 * reading or writing mode. The tests follow the precedence: an explicit editability decides alone,
 * then the focused element's role, then app and text hints weighed together, and a mixed result is
 * detected as ambiguous but takes effect as reading. Two tests call the static bias functions
 * directly, while the rest go through route.
 */
#include "engine/ContextRouter.h"

#include <gtest/gtest.h>

#include <string>

namespace mirvel {
namespace {

constexpr std::string_view kUnknownIntro = "Editability is unknown, so Mirvel is using app and text hints.";
constexpr std::string_view kMixed = "Weak hints stayed mixed, so Mirvel defaulted to reading.";

// Only the text is required; a default call leaves the other hints open, so the router has nothing
// but the text to weigh. The timestamp is fixed at 42, which lets two contexts built from equal
// arguments compare equal, as the request check in the first test needs.
SelectionContext context(std::string text, SelectionEditability editability = SelectionEditability::unknown,
                         std::optional<Text> app = std::nullopt, std::optional<Text> page = std::nullopt,
                         std::optional<Text> role = std::nullopt, std::optional<Text> subrole = std::nullopt) {
    return SelectionContext::make(std::move(text), std::move(app), std::move(page), editability, std::nullopt,
                                  LanguageMix::english, std::move(role), std::move(subrole), Instant{42});
}

// Puts a space between words but not before the first, so a split on spaces gives exactly count
// words: words(2) is "word word", and zero gives an empty string.
std::string words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i == 0 ? "" : " ") + std::string("word");
    return text;
}

TEST(ContextRouter, ExplicitEditabilityWinsButBiasesAreStillRecorded) {
    // The address alone makes this text lean to reading, and so does the Preview app. Both hints
    // oppose the editable flag, so the writing result can come from the flag alone.
    const std::string article = "See https://example.com for " + words(60);
    const auto editable = ContextRouter().route(context(article, SelectionEditability::editable, Text("Preview")));
    EXPECT_EQ(editable.detectedMode, InteractionMode::writing);
    EXPECT_EQ(editable.effectiveMode, InteractionMode::writing);
    EXPECT_EQ(editable.routingDiagnostics.reasonSummary,
              Text("Explicit editable signal captured from the selection. Weak app and text hints were ignored."));
    EXPECT_EQ(editable.routingDiagnostics.textBias, RoutingTextBias::reading);
    EXPECT_EQ(editable.routingDiagnostics.appBias, RoutingAppBias::strongReading);
    EXPECT_EQ(editable.routingDiagnostics.editability, SelectionEditability::editable);
    EXPECT_EQ(editable.context, context(article, SelectionEditability::editable, Text("Preview")));

    // The mirror case: a greeting and a text-area role would both lead to writing, yet read-only
    // wins. The unused role is still recorded in the diagnostics.
    const auto readOnly = ContextRouter().route(context("Hi could you check", SelectionEditability::readOnly,
                                                        Text("Mail"), std::nullopt, Text("AXTextArea")));
    EXPECT_EQ(readOnly.detectedMode, InteractionMode::reading);
    EXPECT_EQ(readOnly.effectiveMode, InteractionMode::reading);
    EXPECT_EQ(readOnly.routingDiagnostics.reasonSummary,
              Text("Explicit read-only signal captured from the selection. Weak app and text hints were ignored."));
    EXPECT_EQ(readOnly.routingDiagnostics.focusedElementRole, Text("AXTextArea"));
    EXPECT_EQ(readOnly.routingDiagnostics.textBias, RoutingTextBias::writing);
}

// One row of the role table. Detected and effective modes are kept apart because they differ when
// the hints stay mixed: detected is then ambiguous while effective is reading.
struct RoleCase {
    const char* name;
    std::optional<Text> app;
    std::optional<Text> role;
    std::optional<Text> subrole;
    InteractionMode detected;
    InteractionMode effective;
    // Compared in full, so a change to the router's wording has to be made here too.
    std::string reasons;
};

TEST(ContextRouter, RoleRulesWithUnknownEditability) {
    const std::string textInput =
        "Editability is unknown, but the focused AX role looks like a text input. Mirvel prioritized that signal over "
        "weaker app and text hints.";
    const std::string readOnly =
        "Editability is unknown, but the focused AX role looks like read-only content. Mirvel prioritized that signal "
        "over weaker app and text hints.";
    const std::string browserContent =
        "Editability is unknown, but the browser AX role looks like page content rather than an editor. Mirvel "
        "prioritized that structural signal over weaker app and text hints.";
    // A text area gives writing even in Preview, a web area gives reading even in Slack, and a
    // search subrole outranks the static text role beside it. AXList with AXContentList counts as
    // page content only when the app is a browser; in Slack, or in Safari without the subrole, the
    // role settles nothing and the app hint is weighed instead.
    const std::vector<RoleCase> cases{
        {"capitalised text area in a reader", Text("Preview"), Text("AXTextArea"), std::nullopt,
         InteractionMode::writing, InteractionMode::writing, textInput},
        {"search subrole beats static text role", std::nullopt, Text("AXStaticText"), Text("AXSearchField"),
         InteractionMode::writing, InteractionMode::writing, textInput},
        {"secure field subrole", std::nullopt, Text("AXGroup"), Text("AXSecureTextField"), InteractionMode::writing,
         InteractionMode::writing, textInput},
        {"combo box", std::nullopt, Text("AXComboBox"), std::nullopt, InteractionMode::writing,
         InteractionMode::writing, textInput},
        {"web area in chat app", Text("Slack"), Text("AXWebArea"), std::nullopt, InteractionMode::reading,
         InteractionMode::reading, readOnly},
        {"link", std::nullopt, Text("AXLink"), std::nullopt, InteractionMode::reading, InteractionMode::reading,
         readOnly},
        {"content list in a browser", Text("Google Chrome"), Text("AXList"), Text("AXContentList"),
         InteractionMode::reading, InteractionMode::reading, browserContent},
        {"content list in a chat app falls through", Text("Slack"), Text("AXList"), Text("AXContentList"),
         InteractionMode::ambiguous, InteractionMode::reading,
         std::string(kUnknownIntro) + " Source hint looks chat or composer-like. " + std::string(kMixed)},
        {"list without the content subrole in a browser", Text("Safari"), Text("AXList"), std::nullopt,
         InteractionMode::ambiguous, InteractionMode::reading,
         std::string(kUnknownIntro) + " Source hint looks browser-like. " + std::string(kMixed)},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The text is the same in every row because it matches no text rule. A row that falls
        // through to the weak hints therefore has no sentence about the text in its reasons, and
        // the app hint by itself cannot settle the mode.
        const auto request = ContextRouter().route(context("circle back", SelectionEditability::unknown, testCase.app,
                                                           std::nullopt, testCase.role, testCase.subrole));
        EXPECT_EQ(request.detectedMode, testCase.detected);
        EXPECT_EQ(request.effectiveMode, testCase.effective);
        EXPECT_EQ(request.routingDiagnostics.detectedMode, testCase.detected);
        EXPECT_EQ(request.routingDiagnostics.effectiveMode, testCase.effective);
        EXPECT_EQ(request.routingDiagnostics.reasonSummary.str(), testCase.reasons);
        EXPECT_EQ(ContextRouter().detectedMode(request.context), testCase.detected);
    }
}

// A recognised page hint outranks the app name: Safari with google_docs is strong writing, not
// browser. A page hint that matches nothing, such as example.com, falls back to the app name, and
// with no app the result is neutral.
TEST(ContextRouter, AppBiasFromPageHintThenNameLists) {
    struct Case {
        std::optional<Text> app;
        std::optional<Text> page;
        RoutingAppBias expected;
    };
    // Short browser names must match as whole words: Media Player holds "dia" and Knowledge Base
    // holds "edge", yet both are neutral. A hyphen or bracket ends a word, as in Dia-Beta and
    // Search (Arc), while a digit or an accented letter continues it, so Arc2 and Arcé do not
    // match. Letter case in page hints does not matter, as LINEAR_WEB shows.
    const std::vector<Case> cases{
        {std::nullopt, Text("Gmail_Web"), RoutingAppBias::strongWriting},
        {Text("Safari"), Text("google_docs"), RoutingAppBias::strongWriting},
        {Text("Safari"), Text("LINEAR_WEB"), RoutingAppBias::writingCapable},
        {Text("Safari"), Text("example.com"), RoutingAppBias::browser},
        {std::nullopt, Text("example.com"), RoutingAppBias::neutral},
        {std::nullopt, std::nullopt, RoutingAppBias::neutral},
        {Text("Microsoft Edge"), std::nullopt, RoutingAppBias::browser},
        {Text("Media Player"), std::nullopt, RoutingAppBias::neutral},
        {Text("Knowledge Base"), std::nullopt, RoutingAppBias::neutral},
        {Text("ChatGPT Atlas"), std::nullopt, RoutingAppBias::browser},
        {Text("Arc"), std::nullopt, RoutingAppBias::browser},
        {Text("Dia-Beta"), std::nullopt, RoutingAppBias::browser},
        {Text("Search (Arc)"), std::nullopt, RoutingAppBias::browser},
        {Text("Arcé"), std::nullopt, RoutingAppBias::neutral},
        {Text("Arc2"), std::nullopt, RoutingAppBias::neutral},
        {Text("Notion Calendar"), std::nullopt, RoutingAppBias::strongWriting},
        {Text("Timeline"), std::nullopt, RoutingAppBias::writingCapable},
        {Text("Gmail"), std::nullopt, RoutingAppBias::strongWriting},
        {Text("Firefox"), std::nullopt, RoutingAppBias::browser},
        {Text("Slack"), std::nullopt, RoutingAppBias::writingCapable},
        {Text("PDF Expert"), std::nullopt, RoutingAppBias::strongReading},
        {Text("Kindle"), std::nullopt, RoutingAppBias::strongReading},
        {Text("Terminal"), std::nullopt, RoutingAppBias::neutral},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.app.value_or("<none>").str() + " / " + testCase.page.value_or("<none>").str());
        EXPECT_EQ(ContextRouter::appBias(testCase.app, testCase.page), testCase.expected);
    }
}

TEST(ContextRouter, TextBiasRules) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::int64_t> length;
        RoutingTextBias expected;
    };
    // Reading rules come before phrases: "thanks" on the first of four lines is still reading. The
    // rows sit at the edges: 45 words is reading, 44 is not; a length of 500 counts only when the
    // text has more than one line, and 219 is not enough. Empty lines are not counted, but a line
    // of spaces is. "hi" needs a following space, so "well hi" stays neutral.
    const std::vector<Case> cases{
        {"url", "see HTTPS://example.com", std::nullopt, RoutingTextBias::reading},
        {"four lines", "a\nb\rc\u2028d", std::nullopt, RoutingTextBias::reading},
        {"crlf is one break", "thanks\r\nb\r\nc", std::nullopt, RoutingTextBias::writing},
        {"a line of spaces counts", "thanks\n   \nb\nc", std::nullopt, RoutingTextBias::reading},
        {"empty lines are dropped", "thanks\n\n\n\nb", std::nullopt, RoutingTextBias::writing},
        {"45 words", words(45), std::nullopt, RoutingTextBias::reading},
        {"44 words with a phrase", "please " + words(43), std::nullopt, RoutingTextBias::writing},
        {"long single line still reaches phrases", "please check this", 500, RoutingTextBias::writing},
        {"long over two lines", "please check\nthis", 500, RoutingTextBias::reading},
        {"219 over two lines", "please check\nthis", 219, RoutingTextBias::writing},
        {"upper-case phrase", "THANKS for that", std::nullopt, RoutingTextBias::writing},
        {"hi as the last word", "well hi", std::nullopt, RoutingTextBias::neutral},
        {"hi followed by a space", "hi there", std::nullopt, RoutingTextBias::writing},
        {"no phrase", "ok", std::nullopt, RoutingTextBias::neutral},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The length is given apart from the text, so a row can claim 500 for a short string and
        // test the length rule by itself. Where a row gives none, the check uses whatever make
        // leaves in selectionLength.
        const auto ctx = SelectionContext::make(testCase.text, std::nullopt, std::nullopt,
                                                SelectionEditability::unknown, testCase.length, LanguageMix::english,
                                                std::nullopt, std::nullopt, Instant{});
        EXPECT_EQ(ContextRouter::textBias(ctx.selectedText, ctx.selectionLength), testCase.expected);
    }
}

TEST(ContextRouter, ScoringWithUnknownEditability) {
    const auto greeting = ContextRouter().route(context("hi Sam, could you check the deck?",
                                                        SelectionEditability::unknown, Text("Slack")));
    EXPECT_EQ(greeting.detectedMode, InteractionMode::writing);
    EXPECT_EQ(greeting.effectiveMode, InteractionMode::writing);
    EXPECT_EQ(greeting.routingDiagnostics.reasonSummary.str(),
              std::string(kUnknownIntro) + " Source hint looks chat or composer-like. Selected text looks draft-like.");

    const auto article = ContextRouter().route(context(words(300), SelectionEditability::unknown, Text("Safari")));
    EXPECT_EQ(article.detectedMode, InteractionMode::reading);
    EXPECT_EQ(article.effectiveMode, InteractionMode::reading);
    EXPECT_EQ(article.routingDiagnostics.reasonSummary.str(),
              std::string(kUnknownIntro) + " Source hint looks browser-like. Selected text looks reference-like.");

    // The same 300 words that gave reading in Safari clash here with Slack's lean to writing.
    // Neither side wins, so detection stays ambiguous and reading takes effect.
    const auto chatArticle = ContextRouter().route(context(words(300), SelectionEditability::unknown, Text("Slack")));
    EXPECT_EQ(chatArticle.detectedMode, InteractionMode::ambiguous);
    EXPECT_EQ(chatArticle.effectiveMode, InteractionMode::reading);
    EXPECT_EQ(chatArticle.routingDiagnostics.reasonSummary.str(),
              std::string(kUnknownIntro) + " Source hint looks chat or composer-like. Selected text looks "
                                           "reference-like. " + std::string(kMixed));

    // No app, no page and a text that matches no rule: the summary then holds just the opening and
    // closing sentences, with no hint named between them.
    const auto bare = ContextRouter().route(context("ok"));
    EXPECT_EQ(bare.detectedMode, InteractionMode::ambiguous);
    EXPECT_EQ(bare.effectiveMode, InteractionMode::reading);
    EXPECT_EQ(bare.routingDiagnostics.reasonSummary.str(), std::string(kUnknownIntro) + " " + std::string(kMixed));
    EXPECT_EQ(ContextRouter().detectedMode(bare.context), InteractionMode::ambiguous);

    const auto editorDraft = ContextRouter().route(context("thanks!", SelectionEditability::unknown,
                                                           std::nullopt, Text("notion")));
    EXPECT_EQ(editorDraft.effectiveMode, InteractionMode::writing);
    EXPECT_EQ(editorDraft.routingDiagnostics.reasonSummary.str(),
              std::string(kUnknownIntro) + " Source hint looks editor-like. Selected text looks draft-like.");
}

TEST(ContextRouter, SameContextAlwaysRoutesTheSame) {
    const auto ctx = context("hi, could you help", SelectionEditability::unknown, Text("Teams"));
    // Each side uses its own router, so the comparison fails if route lets a clock reading or
    // other changing state into the request.
    EXPECT_EQ(ContextRouter().route(ctx), ContextRouter().route(ctx));
}

}  // namespace
}  // namespace mirvel
