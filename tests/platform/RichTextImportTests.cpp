/*
 * Feeds small RTF and HTML documents to the importer and compares the plain text it returns, as
 * UTF-8 bytes. The RTF cases come from a table whose names label failures; the HTML cases are
 * checked one by one.
 */
#include "platform/linux/QtRichTextImporter.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(RtfImport, KeepsVisibleTextAndLineStructure) {
    struct Case {
        std::string name;
        std::string rtf;
        // Empty means the importer must refuse the input, which differs from returning an empty
        // text.
        std::optional<std::string> text;
    };
    const std::vector<Case> cases{
        {"paragraphs and tabs",
         R"({\rtf1\ansi\ansicpg1252{\fonttbl\f0\fswiss Helvetica;}{\colortbl;\red255\green0\blue0;}
\f0\fs24 \cf0 1.\tab one\par 2.\tab two\line end})",
         "1.\tone\n2.\ttwo\nend"},
        {"escaped braces and backslash", R"({\rtf1 a\{b\}c\\d})", "a{b}c\\d"},
        {"code page escapes", R"({\rtf1\ansi caf\'e9 \'93q\'94})", "caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D"},
        {"unicode with fallback", R"({\rtf1\uc1 \u20013?\u25991?})", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"negative unicode and a longer fallback", R"({\rtf1\uc2 \u-3913 xy!})", "\xEF\x82\xB7!"},
        {"surrogate pair", R"({\rtf1 \u-10179?\u-8704?})", "\xF0\x9F\x98\x80"},
        {"ignorable destinations", R"({\rtf1{\*\generator Writer;}{\info{\title Secret}}visible})", "visible"},
        {"field keeps its result", R"({\rtf1{\field{\*\fldinst HYPERLINK "https://x"}{\fldrslt link}}})", "link"},
        {"control symbols", R"({\rtf1 a\~b\_c})", "a\xC2\xA0" "b\xE2\x80\x91" "c"},
        {"an absurd parameter is ignored", R"({\rtf1\fs99999999999999999999999 big})", "big"},
        {"unbalanced braces keep what was read", R"({\rtf1 open}} more{)", "open more"},
        {"not rtf", "plain text", std::nullopt},
    };
    const QtRichTextImporter importer;
    for (const auto& [name, rtf, text] : cases) {
        EXPECT_EQ(importer.plainText(rtf, RichTextDocumentType::rtf), text) << name;
    }
}

TEST(HtmlImport, GivesThePlainCharactersWhateverTheEncoding) {
    const QtRichTextImporter importer;
    EXPECT_EQ(importer.plainText("<p>caf\xC3\xA9 <b>bold</b>&amp;more</p>", RichTextDocumentType::html),
              "caf\xC3\xA9 bold&more");
    EXPECT_EQ(importer.plainText("<ul><li>one</li><li>two</li></ul>", RichTextDocumentType::html), "one\ntwo");
    // The length is needed because of the zero bytes: two for the byte order mark and two for each
    // of the nine characters make 20.
    const std::string utf16le("\xFF\xFE<\0p\0>\0h\0i\0<\0/\0p\0>\0", 20);
    EXPECT_EQ(importer.plainText(utf16le, RichTextDocumentType::html), "hi");
    EXPECT_EQ(importer.plainText("\xEF\xBB\xBF<p>x</p>", RichTextDocumentType::html), "x");
    EXPECT_EQ(importer.plainText("<p>a</p><p>b</p>", RichTextDocumentType::html), "a\nb");
}

}  // namespace
}  // namespace mirvel
