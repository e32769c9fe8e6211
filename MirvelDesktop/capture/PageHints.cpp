/*
 * Turns what is known of a browser page into a short hint, or into nothing when the application is
 * no browser. The most telling source comes first: a known service by host and path, then a name
 * built from the host, and the window title only when the address gives no hint. The tables hold
 * lowercase text and searches compare exactly, so names, addresses and titles are lowercased on
 * the way in. Both word searches share one template and differ only in which neighbouring
 * characters count as part of a word.
 */
#include "capture/PageHints.h"

#include "capture/SelectionTextRules.h"
#include "core/Unicode.h"

#include <QUrl>

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace mirvel::page_hints {
namespace {

struct BrowserName {
    std::string_view name;
    // Set for short names that turn up inside other words: as a plain substring, "arc" would match
    // "search". The whole word "edge" does not match "edgemac", so that needs an entry of its own.
    bool wholeWord;
};

// "chromium" is the Linux build of Chrome, by its window class and desktop id.
constexpr std::array browserNames{
    BrowserName{"safari", false}, BrowserName{"chrome", false},   BrowserName{"arc", true},
    BrowserName{"firefox", false}, BrowserName{"brave", false},   BrowserName{"edge", true},
    BrowserName{"edgemac", false}, BrowserName{"dia", true},      BrowserName{"fireworks", false},
    BrowserName{"tabbit", false},  BrowserName{"atlas", true},    BrowserName{"chromium", false},
};

// Schemes of a browser's own interface and extensions rather than of a web page.
constexpr std::array<std::string_view, 5> internalSchemes{"chrome", "about", "resource", "moz-extension",
                                                          "chrome-extension"};

// Tried from top to bottom, and the first term found decides: a title with both "gmail" and
// "slack" gives gmail_web.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> titleTerms{{
    {"gmail", "gmail_web"},
    {"google mail", "gmail_web"},
    {"whatsapp", "whatsapp_web"},
    {"google docs", "google_docs"},
    {"google sheets", "google_sheets"},
    {"google slides", "google_slides"},
    {"notion", "notion"},
    {"slack", "slack_web"},
    {"microsoft teams", "teams_web"},
    {"teams", "teams_web"},
    {"linear", "linear_web"},
}};

// Labels that name no site when they stand before a two-letter ending, as "co" does in
// example.co.uk.
constexpr std::array<std::string_view, 7> secondLevelLabels{"ac", "co", "com", "edu", "gov", "net", "org"};

// Combining marks count too, so an accent stored as its own scalar does not end a word.
bool isAlphanumeric(char32_t codePoint) {
    const auto category = U_GET_GC_MASK(static_cast<UChar32>(codePoint));
    return (category & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// The first scalar of the text before `end` / from `begin`, when there is one.
std::optional<char32_t> scalarBefore(std::string_view text, std::size_t end) {
    if (end == 0) return std::nullopt;
    // Steps back over UTF-8 continuation bytes to the lead byte, so that a whole scalar is
    // decoded. This needs `end` to lie between two scalars.
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    return unicode::codePoints(text.substr(start, end - start)).front();
}

std::optional<char32_t> scalarAfter(std::string_view text, std::size_t begin) {
    if (begin >= text.size()) return std::nullopt;
    // Four bytes hold the longest UTF-8 scalar. The slice may cut a later one short, but only the
    // first is used.
    const auto scalars = unicode::codePoints(text.substr(begin, 4));
    return scalars.front();
}

// Finds the word byte by byte, then tests the scalars on both sides; the ends of the text count as
// boundaries. A hit inside a longer word does not settle it: for "arc" in "search arc", the hit at
// 2 is rejected and the one at 7 accepted.
template <typename IsWordScalar>
bool containsBoundedWord(std::string_view word, std::string_view text, IsWordScalar isWordScalar) {
    // An empty word is found at every position without moving `from` on, so the loop could run
    // forever.
    if (word.empty()) return false;
    std::size_t from = 0;
    while (true) {
        const std::size_t found = text.find(word, from);
        if (found == std::string_view::npos) return false;
        const auto before = scalarBefore(text, found);
        const auto after = scalarAfter(text, found + word.size());
        if ((!before || !isWordScalar(*before)) && (!after || !isWordScalar(*after))) return true;
        from = found + word.size();
    }
}

// Each run of other characters becomes one underscore, and those at the ends go: "my--site-" gives
// "my_site". A part without letters or digits gives an empty string.
std::string hintSlug(std::string_view part) {
    std::u32string slug;
    for (const char32_t codePoint : unicode::codePoints(unicode::lowercased(part))) {
        const char32_t kept = isAlphanumeric(codePoint) ? codePoint : U'_';
        if (kept == U'_' && !slug.empty() && slug.back() == U'_') continue;
        slug.push_back(kept);
    }
    while (!slug.empty() && slug.front() == U'_') slug.erase(slug.begin());
    while (!slug.empty() && slug.back() == U'_') slug.pop_back();
    return selection_text::utf8(slug);
}

// Needs at least one label. "news.example.com" gives "example"; "news.example.co.uk" gives it too,
// because "uk" has two characters and "co" is in the table, which moves the choice one label to
// the left.
std::string siteLabel(const std::vector<std::string>& labels) {
    if (labels.size() <= 2) return labels.front();
    const std::string& last = labels[labels.size() - 1];
    const std::string& nextToLast = labels[labels.size() - 2];
    const bool countryCodeSecondLevel =
        unicode::codePoints(last).size() == 2 &&
        std::find(secondLevelLabels.begin(), secondLevelLabels.end(), nextToLast) != secondLevelLabels.end();
    return countryCodeSecondLevel ? labels[labels.size() - 3] : nextToLast;
}

}  // namespace

bool containsWholeWord(std::string_view word, std::string_view text) {
    return containsBoundedWord(word, text, isAlphanumeric);
}

// Keeps an email address or domain in a title from naming the application: "gmail" right after "@"
// or right before "." is passed over.
bool containsTitleTerm(std::string_view term, std::string_view text) {
    return containsBoundedWord(term, text, [](char32_t codePoint) {
        return isAlphanumeric(codePoint) || codePoint == U'@' || codePoint == U'.';
    });
}

// Either name is enough. An absent one is skipped, and without both the answer is no.
bool isBrowser(const std::optional<std::string>& appName, const std::optional<std::string>& bundleIdentifier) {
    for (const auto& name : {appName, bundleIdentifier}) {
        if (!name) continue;
        const std::string lowered = unicode::lowercased(*name);
        for (const auto& browser : browserNames) {
            const bool found = browser.wholeWord ? containsWholeWord(browser.name, lowered)
                                                 : lowered.find(browser.name) != std::string::npos;
            if (found) return true;
        }
    }
    return false;
}

// Compares everything before the first colon as a whole, so "chrome" does not cover
// "chrome-extension". Text without a colon is not internal.
bool isInternalAddress(std::string_view address) {
    const std::string_view trimmed = unicode::trimmedView(address);
    const auto colon = trimmed.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string scheme = unicode::lowercased(trimmed.substr(0, colon));
    return std::find(internalSchemes.begin(), internalSchemes.end(), scheme) != internalSchemes.end();
}

std::optional<std::string> pageHint(const BrowserPageMetadata& metadata) {
    if (!isBrowser(metadata.browserAppName, metadata.bundleIdentifier)) return std::nullopt;
    // The document stands in only when there is no URL at all; a URL that gives no hint leads on
    // to the title instead.
    const auto& address = metadata.url ? metadata.url : metadata.document;
    if (address) {
        if (auto hint = pageHintForUrl(*address)) return hint;
    }
    return titlePageHint(metadata.title);
}

std::optional<std::string> pageHintForUrl(std::string_view url) {
    const auto trimmed = unicode::trimmedOrNil(url);
    if (!trimmed) return std::nullopt;
    const QUrl parsed(QString::fromStdString(*trimmed), QUrl::StrictMode);
    // An address without a scheme, such as "example.com/page", parses as a path with no host and
    // gives no hint.
    if (!parsed.isValid() || parsed.host().isEmpty()) return std::nullopt;
    std::string host = unicode::lowercased(parsed.host().toStdString());
    if (host.starts_with("www.")) host.erase(0, 4);
    const std::string path = unicode::lowercased(parsed.path().toStdString());
    if (auto hint = servicePageHint(host, path)) return hint;
    return hostPageHint(host);
}

std::optional<std::string> servicePageHint(std::string_view host, std::string_view path) {
    if (host == "mail.google.com") return "gmail_web";
    if (host == "web.whatsapp.com") return "whatsapp_web";
    if (host == "docs.google.com") {
        if (path.starts_with("/document")) return "google_docs";
        if (path.starts_with("/spreadsheets")) return "google_sheets";
        if (path.starts_with("/presentation")) return "google_slides";
        // For other paths pageHintForUrl falls back to the host, which gives "docs_google".
        return std::nullopt;
    }
    if (host == "app.slack.com") return "slack_web";
    if (host == "teams.microsoft.com") return "teams_web";
    if (host == "linear.app") return "linear_web";
    if (host == "notion.so" || host == "app.notion.com") return "notion";
    // The leading dot demands a subdomain, so a host that merely ends in the same letters, like
    // "mynotion.site", does not match.
    if (host.ends_with(".notion.site")) return "notion";
    if (host.ends_with(".slack.com")) return "slack_web";
    return std::nullopt;
}

// Joins the first label and the site label: "docs.example.co.uk" gives "docs_example".
std::optional<std::string> hostPageHint(std::string_view host) {
    std::vector<std::string> labels;
    std::size_t start = 0;
    while (start <= host.size()) {
        // Without a further dot the label runs to the end of the host, and `start` then passes the
        // size and ends the loop. Empty labels, as from a trailing dot, are left out.
        const std::size_t dot = std::min(host.find('.', start), host.size());
        if (dot > start) labels.emplace_back(host.substr(start, dot - start));
        start = dot + 1;
    }
    if (labels.empty()) return std::nullopt;
    const std::string site = siteLabel(labels);
    std::vector<std::string> parts{labels.front()};
    // With "example.com" both labels are the same, and the hint is "example" rather than
    // "example_example".
    if (labels.front() != site) parts.push_back(site);
    std::string hint;
    for (const auto& part : parts) {
        const std::string slug = hintSlug(part);
        if (slug.empty()) continue;
        if (!hint.empty()) hint += "_";
        hint += slug;
    }
    if (hint.empty()) return std::nullopt;
    return hint;
}

std::optional<std::string> titlePageHint(const std::optional<std::string>& title) {
    if (!title) return std::nullopt;
    const std::string lowered = unicode::lowercased(*title);
    for (const auto& [term, hint] : titleTerms) {
        if (containsTitleTerm(term, lowered)) return std::string(hint);
    }
    return std::nullopt;
}

}  // namespace mirvel::page_hints
