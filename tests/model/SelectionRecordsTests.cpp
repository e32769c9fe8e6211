/*
 * Checks the record of a text selection, the white space at its ends, and the routing diagnostics.
 * Contexts come from contextWith(), which fixes all but the text and the length, or from JSON text
 * through decodeContext(). The tests cover how a missing length is counted, what counts as equal,
 * which JSON keys are written, and which inputs are refused. The edges tests take a selection
 * apart and put its white space back around a replacement text.
 */
#include "model/AssistanceRequest.h"

#include "core/Unicode.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

// A quarter of a second is exact in binary, so comparing the instant after a round trip needs no
// tolerance.
const Instant capturedAt{800000000.25};

// Without a length, make() counts the text itself; with one, it keeps the given number.
SelectionContext contextWith(Text text, std::optional<std::int64_t> length = std::nullopt) {
    return SelectionContext::make(std::move(text), std::nullopt, std::nullopt, SelectionEditability::editable, length,
                                  LanguageMix::english, std::nullopt, std::nullopt, capturedAt);
}

std::optional<SelectionContext> decodeContext(std::string_view text) {
    return SelectionContext::fromJson(*json::parse(text));
}

TEST(SelectionContext, LengthDefaultsToUserPerceivedCharacters) {
    EXPECT_EQ(contextWith("").selectionLength, 0);
    // The letter and its combining accent are two code points but one character to a reader; the
    // two regional indicators below likewise form one flag.
    EXPECT_EQ(contextWith("e\u0301").selectionLength, 1);
    EXPECT_EQ(contextWith("\U0001F1EF\U0001F1F5").selectionLength, 1);
    EXPECT_EQ(contextWith("r\u00E9sum").selectionLength, 5);
    // A given length is not checked against the text: 42 stays, although "abc" has three
    // characters.
    EXPECT_EQ(contextWith("abc", 42).selectionLength, 42);
    EXPECT_FALSE(contextWith("abc").captureDiagnostics);
}

TEST(SelectionContext, PreviewContexts) {
    const auto writing = SelectionContext::previewWriting(capturedAt);
    EXPECT_EQ(writing.selectedText, Text("Can you help me polish this message so it sounds natural?"));
    EXPECT_EQ(writing.sourceAppHint, Text("Messages"));
    EXPECT_EQ(writing.editability, SelectionEditability::editable);
    // Counted over the whole sentence: 47 characters in its eleven words, question mark included,
    // and ten spaces.
    EXPECT_EQ(writing.selectionLength, 57);
    const auto reading = SelectionContext::previewReading(capturedAt);
    EXPECT_EQ(reading.sourceAppHint, Text("Safari"));
    EXPECT_EQ(reading.editability, SelectionEditability::readOnly);
    EXPECT_EQ(reading.selectionLength, 58);
    EXPECT_EQ(reading.capturedAt, capturedAt);
}

TEST(SelectionContext, EqualityIsCanonicalForTextsAndExactForEverythingElse) {
    // One é is a single code point and the other an e with a combining accent. They count as the
    // same text, and both lengths are 4.
    EXPECT_EQ(contextWith("caf\u00E9"), contextWith("cafe\u0301", 4));
    auto later = contextWith("abc");
    // At this size neighbouring doubles lie about 1.2e-7 apart, so a microsecond is a real change
    // and not lost to rounding.
    later.capturedAt = capturedAt.addingSeconds(1e-6);
    EXPECT_NE(contextWith("abc"), later);
    auto upper = contextWith("abc");
    auto lower = contextWith("abc");
    // Canonical equality does not fold case, so roles that differ only in capitals stay different.
    upper.focusedElementRole = Text("AXTextArea");
    lower.focusedElementRole = Text("axtextarea");
    EXPECT_NE(upper, lower);
    auto emptyHint = contextWith("abc");
    // A hint that is present but empty is not the same as no hint.
    emptyHint.sourceAppHint = Text("");
    EXPECT_NE(emptyHint, contextWith("abc"));
}

TEST(SelectionContext, JsonWritesOnlyPresentOptionalsAndRoundTrips) {
    const auto minimal = contextWith("abc").toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : minimal.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"capturedAt", "editability", "languageMix", "selectedText",
                                              "selectionLength"}));

    // Fills the optional fields, including an empty app hint that must come back as empty and not
    // as absent. The length of 9 does not match the four letters of "text", so a reader that
    // counted again would fail the comparison.
    auto full = SelectionContext::make(
        "text", Text(""), Text("gmail_web"), SelectionEditability::readOnly, 9, LanguageMix::mixed,
        Text("AXTextArea"), Text("AXSearchField"), capturedAt,
        SelectionCaptureDiagnostics{
            .selectedCandidateIndex = 1,
            .candidates = {SelectionCandidateDiagnostic{.index = 0, .editability = SelectionEditability::unknown,
                                                        .selectedTextLength = 4, .parentChain = {"AXWindow"}}},
            .pasteboard = SelectionPasteboardDiagnostics{
                .itemCount = 1,
                .items = {{.index = 0, .types = {{.name = "public.utf8-plain-text", .stringLength = 4}}}}},
        });
    EXPECT_EQ(SelectionContext::fromJson(*json::parse(json::dump(full.toJson()))), full);
}

TEST(SelectionEdges, AreTheWhiteSpaceAndLineBreaksAtEachEndExactlyAsGiven) {
    struct Case {
        std::string selection;
        SelectionEdges edges;
    };
    // The last case is all white space: it goes wholly to the leading edge and leaves the trailing
    // one empty. Were it given to both edges, putting them around the empty trimmed text would
    // double it.
    for (const auto& [selection, edges] : std::vector<Case>{
             {"bravo charlie", {"", ""}},
             {"bravo charlie ", {"", " "}},
             {" \tbravo", {" \t", ""}},
             {"WHOLE line.\r\n", {"", "\r\n"}},
             {"\n\nOne.\n\nTwo.\n", {"\n\n", "\n"}},
             {"\u2029para\u00a0", {"\u2029", "\u00a0"}},
             {" \n ", {" \n ", ""}},
         }) {
        SCOPED_TRACE(selection);
        const auto found = SelectionEdges::of(selection);
        EXPECT_EQ(found, edges);
        // Edges and trimmed text must split the selection without loss, so trimming and edge
        // finding have to agree on what white space is, down to the paragraph separator and the
        // no-break space.
        EXPECT_EQ(found.around(unicode::trimmed(selection)), selection);
    }
    const SelectionEdges outer{"\n", " "};
    // Edges nest like brackets: the outer lead comes before the inner one, and the outer tail
    // after the inner one. Here "\r\n" is followed by " ".
    EXPECT_EQ(outer.enclosing({"\t", "\r\n"}), (SelectionEdges{"\n\t", "\r\n "}));
    // The flag set on the inner edges alone carries over to the joined ones.
    EXPECT_EQ(outer.enclosing({"", "", true}), (SelectionEdges{"\n", " ", true}));
    EXPECT_EQ(outer.around("REWRITE"), "\nREWRITE ");
}

// A word processor's paste ends its last paragraph where the text ends: a rewrite that ends in a
// line break is given one more, so that the break stays; nothing else changes.
TEST(SelectionEdges, GiveOneMoreLineBreakToASourceWhosePasteDropsTheFinalOne) {
    struct Case {
        SelectionEdges edges;
        std::string pasted;
    };
    // The extra break is a plain "\n" even after "\r\n", and there is just one however many end
    // the text: two become three. A leading break, a trailing space or an unset flag adds nothing.
    for (const auto& [edges, pasted] : std::vector<Case>{
             {{"", "\n", true}, "REWRITE\n\n"},
             {{"", "\r\n", true}, "REWRITE\r\n\n"},
             {{"\n", "\n\n", true}, "\nREWRITE\n\n\n"},
             {{"\n", "", true}, "\nREWRITE"},
             {{"", " ", true}, "REWRITE "},
             {{"", "\n", false}, "REWRITE\n"},
         }) {
        SCOPED_TRACE(pasted);
        EXPECT_EQ(edges.around("REWRITE"), pasted);
    }
}

TEST(SelectionContext, JsonKeepsTheEdgesOnlyWhenThereAreAny) {
    auto context = contextWith("bravo charlie");
    EXPECT_FALSE(context.toJson().contains("selectionEdges"));
    context.selectionEdges = {"", " \n"};
    EXPECT_EQ(SelectionContext::fromJson(*json::parse(json::dump(context.toJson()))), context);
    // Inside the edges too, the flag is written only when set, and the same holds for unconfirmed
    // on the context.
    EXPECT_FALSE(context.toJson()["selectionEdges"].contains("pasteDropsFinalLineBreak"));
    EXPECT_FALSE(context.toJson().contains("unconfirmed"));
    // What is known of the source and of the capture is kept, even with no white space read.
    context.selectionEdges = SelectionEdges{"", "", true};
    context.unconfirmed = true;
    EXPECT_EQ(SelectionContext::fromJson(*json::parse(json::dump(context.toJson()))), context);
}

TEST(SelectionContext, JsonReadingFailures) {
    // Left without its closing brace so that a case can add a further key before closing it.
    const std::string valid =
        R"({"selectedText":"a","editability":"editable","selectionLength":1,"languageMix":"english","capturedAt":1.5)";
    EXPECT_TRUE(decodeContext(valid + "}"));
    // An explicit null reads the same as a missing key.
    const auto nullHint = decodeContext(valid + R"(,"sourceAppHint":null})");
    ASSERT_TRUE(nullHint);
    EXPECT_FALSE(nullHint->sourceAppHint);
    // The length is counted only by make(); JSON without it is refused, not completed.
    EXPECT_FALSE(decodeContext(
        R"({"selectedText":"a","editability":"editable","languageMix":"english","capturedAt":1.5})"));
    EXPECT_FALSE(decodeContext(
        R"({"selectedText":"a","editability":"Editable","selectionLength":1,"languageMix":"english","capturedAt":1.5})"));
    const auto stored = decodeContext(
        R"({"selectedText":"abc","editability":"unknown","selectionLength":99,"languageMix":"unknown","capturedAt":0})");
    ASSERT_TRUE(stored);
    // The stored length wins over the text, here 99 for three characters.
    EXPECT_EQ(stored->selectionLength, 99);
}

TEST(RoutingDiagnostics, JsonRoundTrip) {
    const RoutingDiagnostics diagnostics{
        .editability = SelectionEditability::editable,
        .focusedElementRole = Text("AXTextField"),
        .appBias = RoutingAppBias::strongWriting,
        .textBias = RoutingTextBias::neutral,
        .detectedMode = InteractionMode::writing,
        .effectiveMode = InteractionMode::writing,
        .reasonSummary = "One. Two.",
    };
    EXPECT_EQ(RoutingDiagnostics::fromJson(diagnostics.toJson()), diagnostics);
}

}  // namespace
}  // namespace mirvel
