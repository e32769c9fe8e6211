/*
 * Checks the JSON layer through Sample, a small record with a required text, an optional whole
 * number and an enum. Its toJson and fromJson stand on ObjectWriter and ObjectReader, and
 * decodeSample chains parsing and decoding so that a failure in either gives nothing. Later tests
 * round-trip instants, decode lists and dump invalid text.
 */
#include "core/Json.h"

#include <gtest/gtest.h>

#include <limits>

namespace mirvel {
namespace {

enum class Colour { red, darkBlue };

}  // namespace

// A specialisation has to sit in a namespace that encloses its template, so the unnamed namespace
// is closed before it and opened again after it.
template <>
struct EnumNames<Colour> {
    static constexpr std::array cases{std::pair{Colour::red, std::string_view("red")},
                                      std::pair{Colour::darkBlue, std::string_view("darkBlue")}};
};

namespace {

struct Sample {
    Text name;
    std::optional<std::int64_t> count;
    Colour colour = Colour::red;

    bool operator==(const Sample&) const = default;
    json::Json toJson() const {
        return json::ObjectWriter().set("name", name).setIfPresent("count", count).set("colour", colour).take();
    }
    static std::optional<Sample> fromJson(const json::Json& value) {
        json::ObjectReader reader(value);
        // Braces evaluate the three reads from left to right. A failed read does not return early:
        // the verdict comes from result, once the whole record has been read.
        Sample result{reader.required<Text>("name"), reader.optional<std::int64_t>("count"),
                      reader.required<Colour>("colour")};
        return reader.result(std::move(result));
    }
};

std::optional<Sample> decodeSample(std::string_view text) {
    const auto parsed = json::parse(text);
    if (!parsed) return std::nullopt;
    return json::decode<Sample>(*parsed);
}

TEST(Json, MalformedDocumentsReadAsNothing) {
    for (const char* text : {"", "{", "{\"a\":}", "[1,2", "nul", "\xFF"}) EXPECT_FALSE(json::parse(text)) << text;
}

TEST(Json, RecordReadingFollowsTheStrictRules) {
    struct Case {
        const char* json;
        std::optional<Sample> expected;
    };
    // A null or missing count reads as absent, and an unknown member is ignored. 3.0 counts as the
    // whole number 3, while 3.5 and the text "3" fail the record. 18446744073709551615 is 2^64 -
    // 1, too large for a signed 64-bit count, and must fail instead of wrapping to -1.
    const std::vector<Case> cases{
        {R"({"name":"a","colour":"red"})", Sample{"a", std::nullopt, Colour::red}},
        {R"({"name":"a","count":null,"colour":"darkBlue","extra":[1]})", Sample{"a", std::nullopt, Colour::darkBlue}},
        {R"({"name":"a","count":3.0,"colour":"red"})", Sample{"a", 3, Colour::red}},
        {R"({"name":"a","count":3.5,"colour":"red"})", std::nullopt},
        {R"({"name":"a","count":"3","colour":"red"})", std::nullopt},
        {R"({"name":null,"colour":"red"})", std::nullopt},
        {R"({"colour":"red"})", std::nullopt},
        {R"({"name":"a","colour":"Red"})", std::nullopt},
        {R"({"name":"a","colour":"darkblue"})", std::nullopt},
        {R"({"name":1,"colour":"red"})", std::nullopt},
        {R"(["name"])", std::nullopt},
        {R"({"name":"a","count":18446744073709551615,"colour":"red"})", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(decodeSample(text), expected) << text;
}

TEST(Json, WritingLeavesAbsentOptionalsOutAndRoundTrips) {
    const Sample sample{"n\u00E9", std::nullopt, Colour::darkBlue};
    // Members come out sorted by name, not in the order they were set, and the accented letter is
    // written as itself, not as an escape.
    EXPECT_EQ(json::dump(sample.toJson()), "{\"colour\":\"darkBlue\",\"name\":\"n\u00E9\"}");
    EXPECT_EQ(decodeSample(json::dump(sample.toJson())), sample);
}

TEST(Json, InstantsRoundTripExactly) {
    const Instant instant{819123456.123456789};
    const auto text = json::dump(json::encode(instant));
    EXPECT_EQ(json::decode<Instant>(*json::parse(text))->secondsSinceReferenceDate, instant.secondsSinceReferenceDate);
    // The smallest positive double would come back as zero if the text lost its exponent or
    // digits.
    const Instant tiny{std::numeric_limits<double>::denorm_min()};
    EXPECT_EQ(json::decode<Instant>(*json::parse(json::dump(json::encode(tiny))))->secondsSinceReferenceDate,
              tiny.secondsSinceReferenceDate);
}

TEST(Json, ListsFailAsAWholeOnOneBadElement) {
    EXPECT_EQ(json::decode<std::vector<Text>>(*json::parse(R"(["a","b"])")), (std::vector<Text>{"a", "b"}));
    EXPECT_FALSE(json::decode<std::vector<Text>>(*json::parse(R"(["a",2])")));
    EXPECT_FALSE(json::decode<std::vector<Text>>(*json::parse(R"("a")")));
}

TEST(Json, DumpReplacesInvalidUtf8InsteadOfThrowing) {
    // The library's dump throws on invalid UTF-8 by default, so the wrapper has to ask for another
    // error handling.
    json::Json value = std::string("bad \xFF byte");
    EXPECT_NO_THROW(json::dump(value));
}

}  // namespace
}  // namespace mirvel
