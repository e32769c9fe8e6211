/*
 * Checks, table by table, how page metadata, titles, addresses and application names turn into
 * page hints or yes/no answers. The first test takes whole metadata through `pageHint`, where
 * browser check, address and title meet; the later ones call the title, address and browser rules
 * of `page_hints` directly, so a failure there narrows down a failure in the first. The tests
 * share no state, and their rows use non-fatal expectations, so one wrong row does not hide the
 * rows after it.
 */
#include "capture/PageHints.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using page_hints::pageHint;

// The parameters run from the most to the least used, unlike the fields filled below, which take
// title, document, then url. Swapping two of them still compiles, as all three have the same type.
BrowserPageMetadata browserPage(std::optional<std::string> url, std::optional<std::string> title = std::nullopt,
                                std::optional<std::string> document = std::nullopt) {
    return {"Google Chrome", "com.google.Chrome", std::move(title), std::move(document), std::move(url)};
}

// An address decides before the title does, and the title is tried when the address has no usable
// host. The document stands in only for an absent url: "not a url" with a Gmail document still
// gives no hint.
TEST(PageHints, FromUrlsTitlesAndHosts) {
    struct Case {
        std::string name;
        BrowserPageMetadata metadata;
        std::optional<std::string> hint;
    };
    const std::vector<Case> cases{
        {"gmail", browserPage("https://mail.google.com/mail/u/0/#inbox"), "gmail_web"},
        {"sheets with more segments", browserPage("https://docs.google.com/spreadsheets/d/abc/edit"), "google_sheets"},
        {"docs", browserPage("https://docs.google.com/document/d/1"), "google_docs"},
        {"slides", browserPage("https://docs.google.com/presentation/d/1"), "google_slides"},
        {"forms fall to the host rule", browserPage("https://docs.google.com/forms/d/1"), "docs_google"},
        {"www is dropped", browserPage("https://www.notion.so/page"), "notion"},
        {"notion public site", browserPage("https://acme.notion.site/roadmap"), "notion"},
        {"slack workspace", browserPage("https://acme.slack.com/archives/C1"), "slack_web"},
        {"slack app", browserPage("https://app.slack.com/client"), "slack_web"},
        {"whatsapp", browserPage("https://web.whatsapp.com/"), "whatsapp_web"},
        {"teams", browserPage("https://teams.microsoft.com/v2/"), "teams_web"},
        {"linear", browserPage("https://linear.app/acme/issue/ENG-1"), "linear_web"},
        {"upper-case host", browserPage("HTTPS://MAIL.GOOGLE.COM/"), "gmail_web"},
        {"www in the middle stays", browserPage("https://shop.www.example.com/"), "shop_example"},
        {"three labels", browserPage("https://en.wikipedia.org/wiki/X"), "en_wikipedia"},
        {"country second level, four labels", browserPage("https://news.bbc.co.uk/"), "news_bbc"},
        {"country second level, three labels", browserPage("https://bbc.co.uk/"), "bbc"},
        {"two labels", browserPage("https://example.com/a"), "example"},
        {"single label", browserPage("http://localhost:8080/"), "localhost"},
        {"numeric host", browserPage("http://127.0.0.1/"), "127_0"},
        {"hyphens become one underscore", browserPage("https://my--cool-site.example.com/"), "my_cool_site_example"},
        {"unparsable url goes to the title", browserPage("not a url", "Inbox - Slack"), "slack_web"},
        {"unparsable url is not replaced by the document",
         browserPage("not a url", std::nullopt, "https://mail.google.com/"), std::nullopt},
        {"document when there is no url", browserPage(std::nullopt, std::nullopt, "https://linear.app/"), "linear_web"},
        {"title only", browserPage(std::nullopt, "Inbox (3) - me@example.com - Gmail"), "gmail_web"},
        {"not a browser", {"Mail", "com.apple.mail", "Gmail", std::nullopt, "https://mail.google.com/"}, std::nullopt},
        {"no hint at all", browserPage(std::nullopt, "Some page"), std::nullopt},
    };
    for (const auto& [name, metadata, hint] : cases) EXPECT_EQ(pageHint(metadata), hint) << name;
}

// Word edges are stricter here than a regex `\b`, which would accept the term in both "gmail.com"
// and "@gmail". Letter case is ignored, as "NOTION workspace" shows.
TEST(PageHints, TitleTermsAreWholeWordsAndTriedInOrder) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"Inbox - Gmail", "gmail_web"},
        {"Google Mail", "gmail_web"},
        {"gmail.com settings", std::nullopt},
        {"write to @gmail", std::nullopt},
        {"NOTION workspace", "notion"},
        {"WhatsApp and Slack", "whatsapp_web"},
        {"Microsoft Teams", "teams_web"},
        {"Linearity", std::nullopt},
        {"Google Docs", "google_docs"},
    };
    for (const auto& [title, hint] : cases) EXPECT_EQ(page_hints::titlePageHint(title), hint) << title;
    // Kept apart because the table holds its titles as plain strings and cannot express an absent
    // one.
    EXPECT_EQ(page_hints::titlePageHint(std::nullopt), std::nullopt);
}

// The whole scheme counts, whatever its case and after a leading space:
// "chromewebstore.google.com" begins like an internal scheme but is a page. An empty address is
// not internal either.
TEST(PageHints, InternalAddressesNameNoPage) {
    for (const char* internal : {"chrome://browser/content/browser.xhtml", "about:newtab", "resource://pdf.js/web",
                                 "moz-extension://1234/page.html", "CHROME-EXTENSION://abc/popup.html", " about:blank"})
        EXPECT_TRUE(page_hints::isInternalAddress(internal)) << internal;
    for (const char* page : {"https://mail.google.com/", "http://localhost:8080/", "file:///home/notes.html",
                             "chromewebstore.google.com", ""})
        EXPECT_FALSE(page_hints::isInternalAddress(page)) << page;
}

// "Search Archive", "Knowledge" and "Media Player" contain arc, edge and dia inside longer words,
// so a plain substring search would fail here. Either the name or the bundle identifier is enough,
// and with both absent the answer is no.
TEST(BrowserTest, MatchesShortNamesOnlyAsWholeWords) {
    const std::vector<std::tuple<std::optional<std::string>, std::optional<std::string>, bool>> cases{
        {"Arc", std::nullopt, true},
        {"Search Archive", std::nullopt, false},
        {"Microsoft Edge", std::nullopt, true},
        {"Knowledge", std::nullopt, false},
        {"Dia", std::nullopt, true},
        {"Media Player", std::nullopt, false},
        {"Firefox Nightly", std::nullopt, true},
        {"Thing", "org.chromium.Chromebits", true},
        {std::nullopt, "com.google.chrome.canary", true},
        {"Atlas", std::nullopt, true},
        {"Chromium", "chromium", true},
        {std::nullopt, "chromium", true},
        {std::nullopt, std::nullopt, false},
    };
    for (const auto& [name, bundle, browser] : cases) {
        EXPECT_EQ(page_hints::isBrowser(name, bundle), browser) << name.value_or("-") << " " << bundle.value_or("-");
    }
}

}  // namespace
}  // namespace mirvel
