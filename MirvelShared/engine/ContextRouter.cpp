/*
 * Decides whether a selection gets reading or writing help, and records why. An explicit
 * editability settles the matter; with an unknown one the focused element's role is tried next,
 * and only then do the app and text biases vote. Both biases are computed up front even when they
 * have no say, because route reports them in the diagnostics. In the vote they must point the same
 * way; otherwise the detected mode stays ambiguous while the effective mode falls back to reading.
 * No state is kept between calls.
 */
#include "engine/ContextRouter.h"

#include "core/Unicode.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {
namespace {

// detected may be ambiguous, while effective is set to writing or reading on each path.
struct Decision {
    InteractionMode detected;
    InteractionMode effective;
    // Views of string constants and literals, which outlive the decision; a view of a locally
    // built string would dangle.
    std::vector<std::string_view> reasons;
};

constexpr std::string_view kExplicitEditable =
    "Explicit editable signal captured from the selection. Weak app and text hints were ignored.";
constexpr std::string_view kExplicitReadOnly =
    "Explicit read-only signal captured from the selection. Weak app and text hints were ignored.";
constexpr std::string_view kTextInputRole =
    "Editability is unknown, but the focused AX role looks like a text input. Mirvel prioritized that signal over "
    "weaker app and text hints.";
constexpr std::string_view kReadOnlyRole =
    "Editability is unknown, but the focused AX role looks like read-only content. Mirvel prioritized that signal "
    "over weaker app and text hints.";
constexpr std::string_view kBrowserContentRole =
    "Editability is unknown, but the browser AX role looks like page content rather than an editor. Mirvel "
    "prioritized that structural signal over weaker app and text hints.";
constexpr std::string_view kScoringHints = "Editability is unknown, so Mirvel is using app and text hints.";
constexpr std::string_view kMixedHints = "Weak hints stayed mixed, so Mirvel defaulted to reading.";

// Page hints are compared whole after lowercasing, so an entry must be the complete identifier in
// lowercase.
constexpr std::array kStrongWritingPages{"gmail_web", "google_docs", "google_sheets", "google_slides", "notion"};
constexpr std::array kWritingCapablePages{"whatsapp_web", "slack_web", "teams_web", "linear_web"};

// Searched for as substrings of the lowercased app name, so "mail" also matches "gmail" and an
// entry with a capital would never match.
constexpr std::array kEditorApps{"mail", "outlook", "superhuman", "spark", "notion", "notes",
                                 "pages", "textedit", "ulysses", "bear", "drafts"};
constexpr std::array kBrowserAppsBySubstring{"safari", "chrome", "firefox", "brave", "fireworks", "tabbit"};
// Short names that occur inside ordinary words ("media", "knowledge") count only as whole words.
constexpr std::array kBrowserAppsByWholeWord{"arc", "dia", "edge", "atlas"};
constexpr std::array kChatApps{"messages", "slack",   "teams", "discord", "telegram", "whatsapp", "wechat",
                               "wecom",    "line",    "chatgpt", "codex", "claude",  "linear",   "jira"};
constexpr std::array kReaderApps{"preview", "books", "acrobat", "pdf expert", "skim", "kindle"};

// Four phrases end in a space so that "hi" must be followed by more text.
constexpr std::array kDraftPhrases{
    "hi ",       "hello ",  "hey ",           "dear ",        "thanks",      "thank you",    "could you", "can you",
    "would you", "please",  "just wanted to", "following up", "let me know", "best regards", "regards",   "cheers",
};

template <std::size_t N>
bool containsAny(std::string_view text, const std::array<const char*, N>& entries) {
    return std::any_of(entries.begin(), entries.end(),
                       [text](const char* entry) { return text.find(entry) != std::string_view::npos; });
}

template <std::size_t N>
bool equalsAny(std::string_view text, const std::array<const char*, N>& entries) {
    return std::any_of(entries.begin(), entries.end(), [text](const char* entry) { return text == entry; });
}

// Marks count as part of a word, so a combining accent after a name is no boundary; a hyphen,
// underscore or space is one.
bool isAlphanumeric(char32_t codePoint) {
    const auto mask = U_GET_GC_MASK(static_cast<UChar32>(codePoint));
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// Accepts a match only with no letter, mark or digit on either side. In "media" the match for
// "dia" follows an "e" and fails; in "microsoft edge" the match for "edge" starts at 10 after a
// space and ends the name, so it counts. word must not be empty, since the search moves on by its
// length.
bool containsWholeWord(const std::u32string& name, const std::u32string& word) {
    for (std::size_t position = name.find(word); position != std::u32string::npos;
         position = name.find(word, position + word.size())) {
        const std::size_t end = position + word.size();
        const bool boundaryBefore = position == 0 || !isAlphanumeric(name[position - 1]);
        const bool boundaryAfter = end == name.size() || !isAlphanumeric(name[end]);
        if (boundaryBefore && boundaryAfter) return true;
    }
    return false;
}

// Expects a lowercased name. Decoding to code points is needed only for the whole-word list, whose
// boundary test must see full characters rather than UTF-8 bytes.
bool isBrowserName(std::string_view lowercasedName) {
    if (containsAny(lowercasedName, kBrowserAppsBySubstring)) return true;
    const std::u32string name = unicode::codePoints(lowercasedName);
    return std::any_of(kBrowserAppsByWholeWord.begin(), kBrowserAppsByWholeWord.end(),
                       [&name](const char* word) { return containsWholeWord(name, unicode::codePoints(word)); });
}

bool isBrowserApp(const std::optional<Text>& sourceAppHint) {
    return sourceAppHint && isBrowserName(unicode::lowercased(sourceAppHint->str()));
}

bool isNewline(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Counts the non-empty pieces between separators; a carriage return followed by a line feed
// separates once, which the empty piece between them already ensures.
template <typename IsSeparator>
std::size_t countPieces(const std::u32string& text, IsSeparator isSeparator) {
    // A piece is counted where it starts, so runs of separators and separators at either end add
    // nothing. Two words with two line feeds between them are 2 lines, and empty text gives 0, but
    // a line holding only spaces is still a piece.
    std::size_t count = 0;
    bool inPiece = false;
    for (const char32_t c : text) {
        if (isSeparator(c)) {
            inPiece = false;
        } else if (!inPiece) {
            inPiece = true;
            ++count;
        }
    }
    return count;
}

std::optional<std::string> lowercasedOrNil(const std::optional<Text>& value) {
    if (!value) return std::nullopt;
    return unicode::lowercased(value->str());
}

bool isOneOf(const std::optional<std::string>& value, std::initializer_list<std::string_view> candidates) {
    return value && std::find(candidates.begin(), candidates.end(), *value) != candidates.end();
}

// The strong and the merely capable kinds weigh the same; they differ in the reason sentence, not
// in the score.
int points(RoutingAppBias bias) {
    switch (bias) {
    case RoutingAppBias::strongWriting:
    case RoutingAppBias::writingCapable:
        return 1;
    case RoutingAppBias::browser:
    case RoutingAppBias::strongReading:
        return -1;
    case RoutingAppBias::neutral:
        break;
    }
    return 0;
}

int points(RoutingTextBias bias) {
    switch (bias) {
    case RoutingTextBias::writing:
        return 1;
    case RoutingTextBias::reading:
        return -1;
    case RoutingTextBias::neutral:
        break;
    }
    return 0;
}

std::optional<std::string_view> sentence(RoutingAppBias bias) {
    switch (bias) {
    case RoutingAppBias::strongWriting:
        return "Source hint looks editor-like.";
    case RoutingAppBias::writingCapable:
        return "Source hint looks chat or composer-like.";
    case RoutingAppBias::browser:
        return "Source hint looks browser-like.";
    case RoutingAppBias::strongReading:
        return "Source hint looks document-like.";
    case RoutingAppBias::neutral:
        break;
    }
    return std::nullopt;
}

std::optional<std::string_view> sentence(RoutingTextBias bias) {
    switch (bias) {
    case RoutingTextBias::writing:
        return "Selected text looks draft-like.";
    case RoutingTextBias::reading:
        return "Selected text looks reference-like.";
    case RoutingTextBias::neutral:
        break;
    }
    return std::nullopt;
}

Decision decideWithUnknownEditability(const SelectionContext& context, RoutingAppBias appBias,
                                      RoutingTextBias textBias) {
    const auto role = lowercasedOrNil(context.focusedElementRole);
    const auto subrole = lowercasedOrNil(context.focusedElementSubrole);
    // The input check comes first, so a search or secure field subrole means writing even when the
    // role is in the read-only list below.
    if (isOneOf(role, {"axtextfield", "axtextarea", "axcombobox"}) ||
        isOneOf(subrole, {"axsearchfield", "axsecuretextfield"})) {
        return {InteractionMode::writing, InteractionMode::writing, {kTextInputRole}};
    }
    if (isOneOf(role, {"axstatictext", "axlink", "axwebarea", "axdocument"})) {
        return {InteractionMode::reading, InteractionMode::reading, {kReadOnlyRole}};
    }
    // All three must hold. A list in another app, or one without the content-list subrole, goes on
    // to scoring.
    if (isBrowserApp(context.sourceAppHint) && isOneOf(role, {"axlist"}) && isOneOf(subrole, {"axcontentlist"})) {
        return {InteractionMode::reading, InteractionMode::reading, {kBrowserContentRole}};
    }

    Decision decision{InteractionMode::ambiguous, InteractionMode::reading, {kScoringHints}};
    if (const auto reason = sentence(appBias)) decision.reasons.push_back(*reason);
    if (const auto reason = sentence(textBias)) decision.reasons.push_back(*reason);
    // Each bias gives -1, 0 or 1, so reaching 2 or -2 takes both. A chat app with "could you" in
    // the text gives 1 + 1 = 2, writing; the same app with a link in the text gives 1 - 1 = 0, and
    // an editor with neutral text gives 1, both mixed.
    const int score = points(appBias) + points(textBias);
    if (score >= 2) {
        decision.detected = decision.effective = InteractionMode::writing;
    } else if (score <= -2) {
        decision.detected = decision.effective = InteractionMode::reading;
    } else {
        decision.reasons.push_back(kMixedHints);
    }
    return decision;
}

Decision decide(const SelectionContext& context, RoutingAppBias appBias, RoutingTextBias textBias) {
    switch (context.editability) {
    case SelectionEditability::editable:
        return {InteractionMode::writing, InteractionMode::writing, {kExplicitEditable}};
    case SelectionEditability::readOnly:
        return {InteractionMode::reading, InteractionMode::reading, {kExplicitReadOnly}};
    case SelectionEditability::unknown:
        break;
    }
    return decideWithUnknownEditability(context, appBias, textBias);
}

std::string joined(const std::vector<std::string_view>& sentences) {
    std::string result;
    for (const auto sentence : sentences) {
        if (!result.empty()) result += ' ';
        result += sentence;
    }
    return result;
}

}  // namespace

AssistanceRequest ContextRouter::route(const SelectionContext& context) const {
    const auto app = appBias(context.sourceAppHint, context.sourcePageHint);
    const auto text = textBias(context.selectedText, context.selectionLength);
    const Decision decision = decide(context, app, text);
    return AssistanceRequest{
        .context = context,
        .detectedMode = decision.detected,
        .effectiveMode = decision.effective,
        .routingDiagnostics =
            RoutingDiagnostics{
                .editability = context.editability,
                .focusedElementRole = context.focusedElementRole,
                .focusedElementSubrole = context.focusedElementSubrole,
                .appBias = app,
                .textBias = text,
                .detectedMode = decision.detected,
                .effectiveMode = decision.effective,
                .reasonSummary = joined(decision.reasons),
            },
    };
}

// Takes the same decision as route without building a request; both must pass decide the same
// inputs for their answers to agree.
InteractionMode ContextRouter::detectedMode(const SelectionContext& context) const {
    return decide(context, appBias(context.sourceAppHint, context.sourcePageHint),
                  textBias(context.selectedText, context.selectionLength))
        .detected;
}

RoutingAppBias ContextRouter::appBias(const std::optional<Text>& sourceAppHint,
                                      const std::optional<Text>& sourcePageHint) {
    // The page is looked at before the app, so gmail_web inside a browser is strong writing
    // although the app alone would lean to reading. An unlisted page falls through to the app.
    if (sourcePageHint) {
        const std::string page = unicode::lowercased(sourcePageHint->str());
        if (equalsAny(page, kStrongWritingPages)) return RoutingAppBias::strongWriting;
        if (equalsAny(page, kWritingCapablePages)) return RoutingAppBias::writingCapable;
    }
    if (!sourceAppHint) return RoutingAppBias::neutral;
    const std::string name = unicode::lowercased(sourceAppHint->str());
    // The order settles names that match several lists: one with both "atlas" and "chatgpt" is a
    // browser, since browsers are tested before chat apps, and an editor match beats both.
    if (containsAny(name, kEditorApps)) return RoutingAppBias::strongWriting;
    if (isBrowserName(name)) return RoutingAppBias::browser;
    if (containsAny(name, kChatApps)) return RoutingAppBias::writingCapable;
    if (containsAny(name, kReaderApps)) return RoutingAppBias::strongReading;
    return RoutingAppBias::neutral;
}

RoutingTextBias ContextRouter::textBias(const Text& selectedText, std::int64_t selectionLength) {
    // Trimming removes the space that a phrase such as "hello " needs, so a bare greeting with
    // trailing blanks does not match, while "Hello team" does.
    const std::string prepared = unicode::lowercased(unicode::trimmedView(selectedText.str()));
    const std::size_t lines = countPieces(unicode::codePoints(selectedText.str()), isNewline);
    const std::size_t words = countPieces(unicode::codePoints(prepared), unicode::isWhitespaceOrNewline);

    // Tested before the draft phrases, so a text with "please" and a web link counts as reading.
    if (prepared.find("http://") != std::string::npos || prepared.find("https://") != std::string::npos) {
        return RoutingTextBias::reading;
    }
    // Length also outranks phrasing: a letter of four lines that opens with "dear " is reading.
    if (lines >= 4 || words >= 45) return RoutingTextBias::reading;
    // Reached with at most three lines and 44 words. selectionLength is taken as given, not
    // measured here. A single line is exempt: 300 in one line of 40 words still goes on to the
    // phrases.
    if (selectionLength >= 220 && (lines == 2 || lines == 3)) return RoutingTextBias::reading;
    return containsAny(prepared, kDraftPhrases) ? RoutingTextBias::writing : RoutingTextBias::neutral;
}

}  // namespace mirvel
