/*
 * Checks how a text selection is read out of a tree of simulated accessibility elements, first
 * step by step and then as a whole. The steps are reading one element's selected text, walking the
 * tree around the focus, judging whether the text can be edited, and scoring the candidates. Later
 * tests run them together through the selection reader and the capture backend, and add the title
 * and address of a browser page. Each test builds its own desktop and scripts attributes onto its
 * elements; several change them between readings, so the order of statements within a test
 * matters.
 */
#include "CaptureTestSupport.h"

#include "capture/AccessibilitySelectionReader.h"
#include "capture/BrowserPageMetadataReader.h"
#include "capture/LiveContextCaptureBackend.h"
#include "capture/PageHints.h"
#include "capture/EditabilityInference.h"
#include "capture/SelectionCandidateScore.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using testing::CaptureDesktop;
using E = SelectionEditability;

AccessibilityValue text(std::string value) { return {std::move(value)}; }
AccessibilityValue attributed(std::string value) { return {AccessibilityAttributedText{std::move(value)}}; }
// Location and length count UTF-16 units, not bytes.
AccessibilityValue range(std::int64_t location, std::int64_t length) { return {AccessibilityRange{location, length}}; }

// Reduces elements to their hashes, by which the walk tells them apart. Comparing the lists checks
// membership and order at once.
std::vector<std::size_t> hashes(const element_reads::Elements& elements) {
    std::vector<std::size_t> result;
    for (const auto& element : elements) result.push_back(element->hash());
    return result;
}

// Each row scripts one element and names the read that should answer. The expected capture holds
// the text, the name of the read, the range in words if one was used, and the length of the
// element's value if it has one.
TEST(SelectedTextRead, TriesTheReadsInOrderAndStopsAtTheFirstThatAnswers) {
    CaptureDesktop fixture;
    const AccessibilityValue marker{AccessibilityTextMarkerRange{"m"}};
    struct Case {
        std::string name;
        std::function<void(SimulatedElement&)> script;
        // Empty when the element should give no capture at all, which is not the same as a capture
        // with empty text.
        std::optional<SelectedTextCapture> expected;
    };
    const std::vector<Case> cases{
        {"an empty selected text ends the search",
         [&](SimulatedElement& e) {
             // The marker range has text to offer, so this row fails if an empty answer is taken
             // for a missing one.
             e.set(ax::selectedText, text("")).set(ax::selectedTextMarkerRange, marker);
             e.setParameterized(ax::stringForTextMarkerRange, text("marker text"));
         },
         SelectedTextCapture{"", "AXSelectedText", std::nullopt, std::nullopt}},
        {"attributed selected text",
         [](SimulatedElement& e) { e.set(ax::selectedText, attributed(" rich ")).set(ax::value, text("abc")); },
         SelectedTextCapture{" rich ", "AXSelectedTextAttributed", std::nullopt, 3}},
        {"a mistyped selected text falls through to the marker range",
         [&](SimulatedElement& e) {
             // A number is neither plain nor attributed text, so the read counts as unanswered and
             // the search goes on.
             e.set(ax::selectedText, {3.0}).set(ax::selectedTextMarkerRange, marker);
             e.setParameterized(ax::stringForTextMarkerRange, text("marker text"), marker);
         },
         SelectedTextCapture{"marker text", "AXStringForTextMarkerRange", std::nullopt, std::nullopt}},
        {"an empty marker string tries the attributed marker read",
         [&](SimulatedElement& e) {
             e.set(ax::selectedTextMarkerRange, marker);
             // Unlike an empty selected text, an empty marker string does not end the search.
             e.setParameterized(ax::stringForTextMarkerRange, text(""));
             e.setParameterized(ax::attributedStringForTextMarkerRange, attributed("styled"));
         },
         SelectedTextCapture{"styled", "AXAttributedStringForTextMarkerRange", std::nullopt, std::nullopt}},
        {"attributed string for the selected range",
         [](SimulatedElement& e) {
             // Units 3 to 7 of the ten digits are 34567. The attributed read answers before the
             // value's substring is needed, so the value supplies just its length, 10.
             e.set(ax::selectedTextRange, range(3, 5)).set(ax::value, text("0123456789"));
             e.setParameterized(ax::attributedStringForRange, attributed("34567"), range(3, 5));
         },
         SelectedTextCapture{"34567", "AXAttributedStringForRange", "loc 3, len 5", 10}},
        {"the value's substring counts UTF-16 units",
         [](SimulatedElement& e) {
             // The emoji takes two UTF-16 units: a is at 0, the emoji at 1 and 2, and b at 3, so
             // the range gives bcd and the whole value is 6 long. Counting code points would start
             // at c. The literal is split because b, c and d are hex digits and would be read into
             // the last escape.
             e.set(ax::selectedTextRange, range(3, 3)).set(ax::value, text("a\xF0\x9F\x98\x80" "bcd"));
         },
         SelectedTextCapture{"bcd", "AXValueForRange", "loc 3, len 3", 6}},
        {"a range past the value's end gives nothing",
         [](SimulatedElement& e) { e.set(ax::selectedTextRange, range(2, 5)).set(ax::value, text("abcd")); },
         std::nullopt},
        {"a range whose end would overflow gives nothing",
         [](SimulatedElement& e) {
             // 2 plus INT64_MAX - 1 is one more than the type can hold, so the range has to be
             // refused without relying on that sum.
             e.set(ax::selectedTextRange, range(2, INT64_MAX - 1)).set(ax::value, text("abcd"));
         },
         std::nullopt},
        {"an empty range gives nothing",
         [](SimulatedElement& e) { e.set(ax::selectedTextRange, range(1, 0)).set(ax::value, text("abcd")); },
         std::nullopt},
        {"no position gives nothing",
         [](SimulatedElement& e) {
             // The length of 1 makes the row depend on the missing location and not on the rule
             // for empty ranges.
             e.set(ax::selectedTextRange, range(AccessibilityRange::notFound, 1)).set(ax::value, text("abcd"));
         },
         std::nullopt},
        {"no selection reads at all", [](SimulatedElement& e) { e.set(ax::value, text("abcd")); }, std::nullopt},
    };
    for (const auto& testCase : cases) {
        // A new element for each row, so that no attribute is left over from the row before.
        const auto element = fixture.element();
        testCase.script(*element);
        EXPECT_EQ(AccessibilitySelectionReader::selectedTextCapture(*element), testCase.expected) << testCase.name;
    }
}

// From the field the walk takes its parent group and then its child button. Expanding the group
// adds the window, its parent, before the label, its child; the field itself is already known by
// then.
TEST(ElementWalk, GoesBreadthFirstThroughFocusParentAndChildrenOnceEach) {
    CaptureDesktop fixture;
    auto window = fixture.element("AXWindow");
    auto group = fixture.element("AXGroup");
    auto field = fixture.element("AXTextField");
    auto label = fixture.element("AXStaticText");
    auto button = fixture.element("AXButton");
    window->appendChild(group);
    group->appendChild(field).appendChild(label);
    // This puts the label into two of the group's child lists, and it must still turn up once.
    group->setElements(ax::visibleChildren, {label});
    field->appendChild(button);
    field->setElement(ax::focusedUIElement, field);  // a loop back to itself is dropped by hash

    EXPECT_EQ(hashes(element_reads::walkElements(field)),
              hashes({field, group, button, window, label}));
}

// Depth counts steps from the starting element. The element at depth 4 is still listed but not
// expanded, so five of the chain's seven appear.
TEST(ElementWalk, StopsExpandingAtDepthFourAndTakesTwelveChildrenPerList) {
    CaptureDesktop fixture;
    std::vector<std::shared_ptr<SimulatedElement>> chain{fixture.element()};
    for (int depth = 1; depth <= 6; ++depth) {
        chain.push_back(fixture.element());
        chain[depth - 1]->appendChild(chain.back());
    }
    const auto walked = element_reads::walkElements(chain.front());
    EXPECT_EQ(hashes(walked), hashes({chain[0], chain[1], chain[2], chain[3], chain[4]}));

    auto parent = fixture.element();
    std::vector<std::shared_ptr<SimulatedElement>> children;
    for (int index = 0; index < 15; ++index) {
        children.push_back(fixture.element());
        parent->appendChild(children.back());
    }
    EXPECT_EQ(element_reads::childElements(*parent, ax::children, 12).size(), 12u);
    // The parent itself and 12 of its 15 children make 13.
    EXPECT_EQ(element_reads::walkElements(parent).size(), 13u);
}

TEST(ElementWalk, CandidatesJoinEveryFocusedWalkWithoutRepeats) {
    CaptureDesktop fixture;
    auto window = fixture.element("AXWindow");
    auto field = fixture.element("AXTextField");
    window->appendChild(field);
    // A separate object with the field's hash counts as the same element.
    auto twinOfField = fixture.desktop.accessibility.makeElement(CaptureDesktop::sourcePid, field->hash());
    // The walk from the field already reaches the window, so the other two starting points add
    // nothing.
    EXPECT_EQ(hashes(element_reads::candidateElements({field, window, twinOfField})), hashes({field, window}));
}

// The desktop-wide focus comes first, even when it differs from what the application reports, then
// the application's focused element, then its focused window.
TEST(FocusedElements, TakesDesktopFocusApplicationFocusAndWindowOnceEach) {
    CaptureDesktop fixture;
    auto window = fixture.element("AXWindow");
    auto field = fixture.element("AXTextField");
    auto elsewhere = fixture.desktop.accessibility.makeElement(200);
    fixture.desktop.accessibility.systemWide().setElement(ax::focusedUIElement, elsewhere);
    fixture.desktop.accessibility.application(CaptureDesktop::sourcePid)
        .setElement(ax::focusedUIElement, field)
        .setElement(ax::focusedWindow, window);
    const AccessibilitySelectionReader reader(fixture.desktop.accessibility);
    EXPECT_EQ(hashes(reader.focusedElements(fixture.sourceInfo())), hashes({elsewhere, field, window}));

    // Now the desktop and the application name the same element, which keeps its first place and
    // is not listed again.
    fixture.desktop.accessibility.systemWide().setElement(ax::focusedUIElement, field);
    EXPECT_EQ(hashes(reader.focusedElements(fixture.sourceInfo())), hashes({field, window}));
}

// In each row the first signal is the element itself and the rest are its ancestors, nearest
// first. A signal holds the explicit editable value, the role and the subrole.
TEST(EditabilityInference, NearestExplicitValueThenOwnRoleThenReadOnlyAncestors) {
    using S = EditabilityInferenceSignal;
    // An explicit value decides first, even an ancestor's: row 0 is read-only through its parent,
    // while row 1 keeps its own true against the parent's false. Without one, the element's own
    // role or subrole counts, and after that a web area further up makes it read-only. A window
    // above or an empty chain settles nothing.
    const std::vector<std::pair<std::vector<S>, E>> cases{
        {{S{std::nullopt, "AXGroup", {}}, S{false, "AXTextArea", {}}}, E::readOnly},
        {{S{true, "AXStaticText", {}}, S{false, {}, {}}}, E::editable},
        {{S{std::nullopt, "AXTextArea", {}}}, E::editable},
        {{S{std::nullopt, "AXComboBox", {}}}, E::editable},
        {{S{std::nullopt, "AXGroup", "AXSearchField"}}, E::editable},
        {{S{std::nullopt, "axtextfield", {}}}, E::unknown},  // role names are case-sensitive here
        {{S{std::nullopt, "AXLink", {}}}, E::readOnly},
        {{S{std::nullopt, "AXGroup", {}}, S{std::nullopt, "AXGroup", {}}, S{std::nullopt, "AXWebArea", {}}}, E::readOnly},
        {{S{std::nullopt, "AXGroup", {}}, S{std::nullopt, "AXWindow", {}}}, E::unknown},
        {{}, E::unknown},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        EXPECT_EQ(inferEditability(cases[index].first), cases[index].second) << "case " << index;
    }
}

TEST(EditabilityInference, ReadsTheChainFromTheTreeUpToFourAncestors) {
    CaptureDesktop fixture;
    auto root = fixture.element("AXWebArea");
    std::vector<std::shared_ptr<SimulatedElement>> chain{root};
    for (int depth = 0; depth < 4; ++depth) {
        chain.push_back(fixture.element("AXGroup"));
        // back() is the element just added, so size() - 2 is the one before it, its parent.
        chain[chain.size() - 2]->appendChild(chain.back());
    }
    EXPECT_EQ(inferEditability(chain.back()), E::readOnly);  // the web area is the fourth ancestor
    auto deeper = fixture.element("AXGroup");
    chain.back()->appendChild(deeper);
    EXPECT_EQ(inferEditability(deeper), E::unknown);  // now it is the fifth, out of reach
    // chain[1] is the fourth ancestor of the deeper element, after chain[4], chain[3] and
    // chain[2], and so the last one within reach.
    chain[1]->set(ax::editable, {1.0});
    EXPECT_EQ(inferEditability(deeper), E::editable);  // a number counts as a boolean
}

// The base context is demoted from editable to read-only. The other rows change one or two of its
// fields to find where the rule stops.
TEST(BrowserRefinement, DemotesLargeTextAreasDeepInWebContent) {
    // The numbers sit on the limits: with 151 characters selected, or at traversal index 7, the
    // same text area stays editable.
    const BrowserEditableSelectionRefinementContext base{
        .sourceIsBrowser = true,
        .editability = E::editable,
        .explicitEditable = std::nullopt,
        .role = "AXTextArea",
        .traversalIndex = 8,
        .selectedTextLength = 150,
        .valueLength = 1200,
        .frame = std::nullopt,
        .parentChain = {"AXTextArea", "AXGroup", "AXWebArea"},
    };
    // Works on a copy of the base, so the rows do not affect each other.
    auto with = [&](auto change) {
        auto context = base;
        change(context);
        return context;
    };
    // A frame one point wide demotes the area even at 151 characters, where the selection's length
    // alone would not. A frame of real size protects it if it is also explicitly editable. The row
    // with axdocument shows that this parent is recognised in lower case too.
    const std::vector<std::tuple<std::string, BrowserEditableSelectionRefinementContext, E>> cases{
        {"150 of 1200 characters", base, E::readOnly},
        {"151 characters", with([](auto& c) { c.selectedTextLength = 151; }), E::editable},
        {"traversal index 7", with([](auto& c) { c.traversalIndex = 7; }), E::editable},
        {"a frame one point wide",
         with([](auto& c) { c.selectedTextLength = 151; c.frame = AccessibilityRect{{0, 0}, {1, 300}}; }), E::readOnly},
        {"a real frame with explicit editable",
         with([](auto& c) { c.frame = AccessibilityRect{{0, 0}, {400, 300}}; c.explicitEditable = true; }), E::editable},
        {"a real frame without explicit editable",
         with([](auto& c) { c.frame = AccessibilityRect{{0, 0}, {400, 300}}; }), E::readOnly},
        {"not a browser", with([](auto& c) { c.sourceIsBrowser = false; }), E::editable},
        {"not inside web content", with([](auto& c) { c.parentChain = {"AXTextArea", "AXWindow"}; }), E::editable},
        {"document in lower case",
         with([](auto& c) { c.parentChain = {"AXTextArea", "axdocument/AXSomething"}; }), E::readOnly},
        {"a text field", with([](auto& c) { c.role = "AXTextField"; }), E::editable},
        {"unknown stays unknown", with([](auto& c) { c.editability = E::unknown; }), E::unknown},
        {"no selection length", with([](auto& c) { c.selectedTextLength = 0; }), E::editable},
    };
    for (const auto& [name, context, expected] : cases) EXPECT_EQ(refineBrowserEditability(context), expected) << name;
}

// Varies the editability, role and subrole and keeps the text, language and time fixed, so that
// differences in score come from the former and from the index and source passed beside the
// context.
SelectionContext scored(E editability, std::optional<std::string> role, std::optional<std::string> subrole = {}) {
    return SelectionContext::make("x", std::nullopt, std::nullopt, editability, std::nullopt, LanguageMix::english,
                                  role ? std::optional<Text>(*role) : std::nullopt,
                                  subrole ? std::optional<Text>(*subrole) : std::nullopt, Instant{});
}

// The numbers are exact because their order decides whose selection is used: an editable text area
// in first place, at 1550, has to beat a read-only static text, at 1395.
TEST(CandidateScore, WeighsEditabilityRoleSourceAndPosition) {
    using candidate_score::candidateScore;
    EXPECT_EQ(candidateScore(scored(E::editable, "AXTextArea"), 0, "AXSelectedText"), 1550);
    EXPECT_EQ(candidateScore(scored(E::readOnly, "AXStaticText"), 5, "AXSelectedText"), 1395);
    EXPECT_EQ(candidateScore(scored(E::unknown, "AXWebArea"), 3, "AXAttributedStringForRange"), 397);
    // Even in first place, with the same source, this stays below the read-only static text at
    // index 5: being a text field does not help when the text cannot be edited.
    EXPECT_EQ(candidateScore(scored(E::readOnly, "AXTextField"), 0, "AXSelectedText"), 1150);  // no role bonus
    // Scores can be negative, so a search for the best that started from zero would lose this
    // candidate.
    EXPECT_EQ(candidateScore(scored(E::unknown, "AXGroup"), 0, "AXStringForTextMarkerRange"), -200);
    EXPECT_EQ(candidateScore(scored(E::unknown, std::nullopt, "AXSearchField"), 0, "axvalueforrange"), 450);
    // Places 100 and 250 score alike, so beyond some point a later place costs nothing more.
    EXPECT_EQ(candidateScore(scored(E::unknown, "AXButton"), 100, "x"),
              candidateScore(scored(E::unknown, "AXButton"), 250, "x"));
}

TEST(ReadSelection, KeepsTheBestScoringCandidateAndTheEarlierOnATie) {
    CaptureDesktop fixture("Notes");
    auto window = fixture.element("AXWindow");
    auto blank = fixture.element("AXTextArea");
    auto label = fixture.element("AXStaticText");
    auto twin = fixture.element("AXStaticText");
    window->appendChild(blank).appendChild(label).appendChild(twin);
    // Whitespace alone does not count as a selection; otherwise this text area would outrank the
    // static texts.
    blank->set(ax::selectedText, text(" \n "));
    // The whitespace around the text is cut off and kept in selectionEdges, which leaves first,
    // with a length of 5.
    label->set(ax::selectedText, text("  first\r\n"));
    twin->set(ax::selectedText, text("second"));
    // Both static texts now have the same role, source and explicit value, so their place in the
    // walk decides, and the label comes first.
    label->set(ax::editable, {false});
    twin->set(ax::editable, {false});

    const AccessibilitySelectionReader reader(fixture.desktop.accessibility);
    const auto result = reader.readAccessibilitySelection({window}, "Notes", "notion", false);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->selectedText.str(), "first");
    EXPECT_EQ(result->selectionLength, 5);
    EXPECT_EQ(result->selectionEdges, (SelectionEdges{"  ", "\r\n"}));
    EXPECT_EQ(result->editability, E::readOnly);
    EXPECT_EQ(result->focusedElementRole, Text("AXStaticText"));
    EXPECT_EQ(result->focusedElementSubrole, std::nullopt);
    EXPECT_EQ(result->sourceAppHint, Text("Notes"));
    EXPECT_EQ(result->sourcePageHint, Text("notion"));
    EXPECT_EQ(result->languageMix, LanguageMix::english);

    // The twin keeps its later place, but as an editable text area it outweighs the label.
    twin->set(ax::editable, {true});
    twin->setText(ax::role, "AXTextArea");
    const auto better = reader.readAccessibilitySelection({window}, "Notes", std::nullopt, false);
    ASSERT_TRUE(better);
    EXPECT_EQ(better->selectedText.str(), "second");
    EXPECT_EQ(better->editability, E::editable);

    // Starting from the blank field still gives a reading, because the walk climbs to the window
    // and goes on to its other children.
    EXPECT_EQ(reader.readAccessibilitySelection({blank}, std::nullopt, std::nullopt, false).has_value(), true);
    EXPECT_EQ(reader.readAccessibilitySelection({}, std::nullopt, std::nullopt, false), std::nullopt);
}

TEST(ReadSelection, RefinesEditabilityInBrowsersOnly) {
    CaptureDesktop fixture("Safari");
    auto web = fixture.element("AXWebArea");
    std::vector<std::shared_ptr<SimulatedElement>> filler;
    // The web area has index 0 and the seven groups 1 to 7, which puts the text area at 8. With
    // one group fewer it would be at 7 and stay editable.
    for (int index = 0; index < 7; ++index) {
        filler.push_back(fixture.element("AXGroup"));
        web->appendChild(filler.back());
    }
    auto area = fixture.element("AXTextArea");
    web->appendChild(area);
    area->set(ax::selectedText, text(std::string(150, 'w'))).set(ax::value, text(std::string(1200, 'w')));
    // The area is explicitly editable but has no frame scripted, so the protection that a real
    // frame gives does not apply.
    area->set(ax::editable, {true});

    const AccessibilitySelectionReader reader(fixture.desktop.accessibility);
    const auto inBrowser = reader.readAccessibilitySelection({web}, "Safari", std::nullopt, true);
    ASSERT_TRUE(inBrowser);
    EXPECT_EQ(inBrowser->editability, E::readOnly);  // traversal index 8, a page-sized value
    // The last argument says whether the source is a browser. With false the refinement is skipped
    // and the explicit value stands.
    const auto elsewhere = reader.readAccessibilitySelection({web}, "Notes", std::nullopt, false);
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->editability, E::editable);
}

// A word processor shows a selection across paragraphs in each paragraph's element, and whole
// only in the document around them; the focused paragraph would otherwise win on score.
TEST(ReadSelection, PrefersAnAncestorWhoseSelectionHoldsTheBestOnesAndMore) {
    CaptureDesktop fixture("Writer");
    auto window = fixture.element("AXWindow");
    auto document = fixture.element("AXDocument");
    auto first = fixture.element("AXStaticText");
    auto second = fixture.element("AXStaticText");
    auto caption = fixture.element("AXStaticText");
    window->appendChild(document).appendChild(caption);
    document->appendChild(first).appendChild(second);
    // With all three editable the document has no advantage over its paragraphs in that respect,
    // so it has to be chosen for the longer text it holds.
    for (const auto& editable : {document, first, second}) editable->set(ax::editable, {true});
    document->set(ax::selectedText, text("the opening line.\nThe middle"));
    first->set(ax::selectedText, text("the opening line."));
    second->set(ax::selectedText, text("The middle"));
    // A caption elsewhere keeps an older selection that also holds the paragraph's text: being
    // no ancestor, it is not taken for the whole.
    caption->set(ax::selectedText, text("They said: The middle way"));

    const AccessibilitySelectionReader reader(fixture.desktop.accessibility);
    // The walk starts at the second paragraph and reaches the document through its parent, which
    // makes the document an ancestor and the caption not.
    const auto result = reader.readAccessibilitySelection({second}, "Writer", std::nullopt, false);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->selectedText.str(), "the opening line.\nThe middle");
    EXPECT_EQ(result->focusedElementRole, Text("AXDocument"));

    document->set(ax::selectedText, text("The middle"));  // no more than the paragraph: no reason to move
    const auto same = reader.readAccessibilitySelection({second}, "Writer", std::nullopt, false);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->focusedElementRole, Text("AXStaticText"));

    // The same text with the line break before it that the paragraph's own range stops short of.
    // A document of paragraph elements, without text of its own, is a word processor's, whose
    // paste drops a final line break.
    document->set(ax::selectedText, text("\nThe middle"));
    const auto withBreak = reader.readAccessibilitySelection({second}, "Writer", std::nullopt, false);
    ASSERT_TRUE(withBreak);
    EXPECT_EQ(withBreak->focusedElementRole, Text("AXDocument"));
    EXPECT_EQ(withBreak->selectionEdges, (SelectionEdges{"\n", "", true}));

    // A word processor's document cannot show that the same text is the whole selection (the line
    // break before the paragraph may be selected, or paragraphs off screen): the paragraph's own
    // reading is kept, left for a copy to confirm.
    document->set(ax::selectedText, {AccessibilityUnconfirmedSelection{"The middle"}});
    const auto unconfirmed = reader.readAccessibilitySelection({second}, "Writer", std::nullopt, false);
    ASSERT_TRUE(unconfirmed);
    EXPECT_EQ(unconfirmed->focusedElementRole, Text("AXStaticText"));
    EXPECT_EQ(unconfirmed->selectionEdges, (SelectionEdges{"", "", true}));
    // The flag sits on the paragraph's result although it was the document that could not confirm
    // the selection.
    EXPECT_TRUE(unconfirmed->unconfirmed);
    // A caption elsewhere with such a selection is no judge of the paragraph's.
    document->set(ax::selectedText, text("The middle"));
    caption->set(ax::selectedText, {AccessibilityUnconfirmedSelection{"The middle"}});
    EXPECT_FALSE(reader.readAccessibilitySelection({second}, "Writer", std::nullopt, false)->unconfirmed);
}

// A selection that the platform cannot read exactly in one element shows in its neighbours as
// parts at most: the reading gives nothing, so that the capture copies it instead.
TEST(ReadSelection, AnElementWhoseSelectionCannotBeReadExactlySpoilsTheWholeReading) {
    CaptureDesktop fixture("Web Browser");
    auto page = fixture.element("AXWebArea");
    auto first = fixture.element("AXStaticText");
    auto second = fixture.element("AXStaticText");
    page->appendChild(first).appendChild(second);
    page->set(ax::selectedText, {AccessibilityInexactValue{}});
    first->set(ax::selectedText, {AccessibilityInexactValue{}});
    // This element reads without trouble and is where the walk starts, so without the rule its
    // part would be returned as the whole selection.
    second->set(ax::selectedText, text("Golf hotel"));

    const AccessibilitySelectionReader reader(fixture.desktop.accessibility);
    EXPECT_EQ(reader.readAccessibilitySelection({second}, "Web Browser", std::nullopt, true), std::nullopt);
    // An inexact selection comes back as a capture with the flag set and no text, not as nullopt,
    // which keeps it apart from an element that has no selection.
    EXPECT_EQ(AccessibilitySelectionReader::selectedTextCapture(*first),
              (SelectedTextCapture{.source = "AXSelectedText", .inexact = true}));
}

// Title, address and document are looked up separately and may come from different elements: here
// the first two come from the web area and the document from the field.
TEST(PageMetadata, ReadsTheFirstNonBlankValuesAroundTheFocus) {
    CaptureDesktop fixture("Google Chrome");
    auto window = fixture.element("AXWindow");
    auto web = fixture.element("AXWebArea");
    auto field = fixture.element("AXTextArea");
    window->appendChild(web);
    web->appendChild(field);
    // The window's blank title and its number in place of an address are both passed over for the
    // web area's values, and the title found there is trimmed.
    window->setText(ax::title, "  ");
    web->setText(ax::title, " Inbox - Gmail ");
    window->set(ax::url, {3.0});
    web->set(ax::url, {AccessibilityUrl{"https://mail.google.com/mail/u/0/"}});
    field->setText(ax::document, "https://docs.google.com/document/d/1");
    fixture.desktop.accessibility.application(CaptureDesktop::sourcePid).setElement(ax::focusedWindow, window);
    fixture.focus(field);

    const AccessibilitySelectionReader reader(fixture.desktop.accessibility);
    const auto focused = reader.focusedElements(fixture.sourceInfo());
    const auto metadata = BrowserPageMetadataReader(fixture.desktop.accessibility).pageMetadata(fixture.sourceInfo(), element_reads::FocusNeighbourhood(focused));
    EXPECT_EQ(metadata, (BrowserPageMetadata{"Google Chrome", std::nullopt, "Inbox - Gmail",
                                             "https://docs.google.com/document/d/1", "https://mail.google.com/mail/u/0/"}));

    field->set(ax::selectedText, text("Thanks"));
    const LiveContextCaptureBackend backend(fixture.platform());
    const auto captured = backend.captureAccessibilitySelection(fixture.sourceInfo());
    ASSERT_TRUE(captured);
    // The hint names the mail page although the field's own document address belongs to Google
    // Docs.
    EXPECT_EQ(captured->sourcePageHint, Text("gmail_web"));
    EXPECT_EQ(captured->sourceAppHint, Text("Google Chrome"));

    // Just the name changes: the tree and its addresses stay as they were, but the source no
    // longer counts as a browser and gets no page hint.
    fixture.source.info.localizedName = "Mail";
    const auto notBrowser = backend.captureAccessibilitySelection(fixture.sourceInfo());
    ASSERT_TRUE(notBrowser);
    EXPECT_EQ(notBrowser->sourcePageHint, std::nullopt);
}

// A browser's window is its own interface, with an address of an internal scheme; the page is
// the web document that holds the focus, whichever tab comes first in the tree.
TEST(PageMetadata, ComesFromTheFocusedWebDocumentAndNeverFromTheBrowsersOwnPages) {
    CaptureDesktop fixture("Chromium", "chromium");
    auto window = fixture.element("AXWindow");
    auto address = fixture.element("AXTextField");
    // This tab stands before the visible one and carries a page with a hint of its own, so taking
    // the first web area in the tree would name the wrong page.
    auto backgroundTab = fixture.element("AXWebArea");
    auto visibleTab = fixture.element("AXWebArea");
    auto section = fixture.element("AXGroup");
    auto field = fixture.element("AXTextArea");
    window->appendChild(address).appendChild(backgroundTab).appendChild(visibleTab);
    visibleTab->appendChild(section);
    // The field sits two steps below its page, so looking at its direct parent would not be enough
    // to find the page.
    section->appendChild(field);
    window->setText(ax::title, "Project - Linear - Chromium");
    window->set(ax::url, {AccessibilityUrl{"chrome://browser/content/browser.xhtml"}});
    backgroundTab->setText(ax::title, "Inbox - Gmail");
    backgroundTab->set(ax::url, {AccessibilityUrl{"https://mail.google.com/mail/u/0/"}});
    visibleTab->setText(ax::title, "Project");
    visibleTab->set(ax::url, {AccessibilityUrl{"https://linear.app/team/issues"}});
    fixture.desktop.accessibility.application(CaptureDesktop::sourcePid).setElement(ax::focusedWindow, window);
    fixture.focus(field);

    const AccessibilitySelectionReader reader(fixture.desktop.accessibility);
    const BrowserPageMetadataReader metadataReader(fixture.desktop.accessibility);
    const auto focused = reader.focusedElements(fixture.sourceInfo());
    const auto metadata = metadataReader.pageMetadata(fixture.sourceInfo(), element_reads::FocusNeighbourhood(focused));
    EXPECT_EQ(metadata.title, "Project");
    EXPECT_EQ(metadata.url, "https://linear.app/team/issues");
    EXPECT_EQ(metadataReader.pageHint(fixture.sourceInfo(), element_reads::FocusNeighbourhood(focused)), "linear_web");

    // With the focus in the browser's own address field no page holds it; the interface's
    // address still names no page.
    fixture.focus(address);
    // The focus has moved, so the focused elements are read again; the earlier neighbourhood was
    // built from the field.
    const auto inInterface = metadataReader.pageMetadata(
        fixture.sourceInfo(), element_reads::FocusNeighbourhood(reader.focusedElements(fixture.sourceInfo())));
    // An address must still be found, and it is checked before it is dereferenced. Which tab it
    // comes from is left open.
    ASSERT_TRUE(inInterface.url);
    EXPECT_FALSE(page_hints::isInternalAddress(*inInterface.url));
}

}  // namespace
}  // namespace mirvel
