/*
 * Holds WireDocument to the behaviour of the general JSON reader. One test compares only whether
 * both accept or refuse a text, and the other checks the values read through members and array
 * elements.
 */
#include "core/Json.h"
#include "llm/WireDocument.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using wire::WireDocument;

// A depth of 2 gives "[[]]"; the 5000 levels used below would expose a nesting limit present in
// just one reader.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The fast reading must accept exactly what the general JSON reader accepts: a payload that one
// reads and the other refuses would change which events fail as unreadable.
TEST(WireDocument, AcceptsWhatTheGeneralReaderAccepts) {
    const std::vector<std::string> texts{
        R"({"choices":[{"delta":{"content":"word "},"finish_reason":null}]})",
        "\xef\xbb\xbf{\"a\":1}",
        R"({"a":123456789012345678901234567890,"b":-9223372036854775809,"c":18446744073709551616})",
        "{\"deep\":" + nested(5000) + "}",
        R"({"a":1e999})",
        R"({"a":"\ud800"})",
        "{\"a\":\"\x01\"}",
        "{\"a\":\"\xff\"}",
        R"({"a":01})",
        R"({"a":1}x)",
        R"([1,2,])",
        "",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        // No verdict is written down per text: a row passes when both readers accept it or both
        // refuse it.
        EXPECT_EQ(WireDocument::parse(text).has_value(), json::parse(text).has_value());
    }
}

TEST(WireDocument, ReadsMembersAsTheGeneralReaderDoes) {
    const auto document = WireDocument::parse(R"({"k": 1, "k": {"inner": ["a\u00e9", null, 2.5]}, "n": null})");
    ASSERT_TRUE(document);
    // The first "k" is the number 1, so a lookup that stopped at the first match would fail the
    // object check.
    const auto value = document->root().member("k");
    ASSERT_TRUE(value && value->isObject()) << "a repeated key keeps its last value";
    const auto inner = value->member("inner");
    ASSERT_TRUE(inner && inner->isArray());
    std::vector<std::string> seen;
    inner->everyElement([&](const wire::WireValue& element) {
        // The number 2.5 is neither text nor null and so lands in "other".
        seen.push_back(element.text() ? std::string(*element.text()) : element.isNull() ? "null" : "other");
        return true;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"aé", "null", "other"}));
    EXPECT_TRUE(document->root().member("n")->isNull());
    EXPECT_FALSE(document->root().member("missing"));
    EXPECT_FALSE(inner->member("k")) << "an array has no members";

    // A byte order mark and an integer too big for 64 bits must not keep the other members from
    // being read.
    const auto large = WireDocument::parse("\xef\xbb\xbf{\"big\":123456789012345678901234567890,\"text\":\"t\"}");
    ASSERT_TRUE(large);
    EXPECT_EQ(large->root().member("text")->text(), "t");
}

}  // namespace
}  // namespace mirvel
