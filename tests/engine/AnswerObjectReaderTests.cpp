/*
 * Checks an object reader against the JSON library as the reference. objectsIn collects what the
 * reader hands to its callback, while objectsTheJsonLibraryReads parses afresh from each brace and
 * cuts the result down with reduced. Both give a map from brace offset to compact text, which the
 * tests compare on handpicked and on randomly damaged input. Further tests bound the reader's
 * work, follow single reads and stop a search midway. Both sides must use the same keys, as these
 * decide which members survive.
 */
#include "engine/AnswerObjectReader.h"

#include "core/Cancellation.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace mirvel {
namespace {

using json::Json;
using Found = std::map<std::size_t, std::string>;

const std::vector<std::string> keys{"a", "b", "c", "k", "inner"};

// Every object the reader hands over, by the offset of its opening brace, in compact text.
Found objectsIn(std::string_view text) {
    Found found;
    AnswerObjectReader reader(text, keys, [&](std::size_t offset, const Json& members) {
        EXPECT_EQ(text[offset], '{');
        EXPECT_TRUE(found.emplace(offset, json::dump(members)).second) << "handed over twice: " << offset;
    });
    reader.readUnreadObjects();
    return found;
}

// What the reader should hand over, from the JSON library itself: the object that the library
// reads from each brace of the text (as far as its value goes), reduced to the members under
// the keys the way the reader reduces them.
Json reduced(const Json& value, int level) {
    // Level 0 is the object at the brace and level 1 the values of its members, so objects are
    // kept two deep and a third one becomes null. For example, {"a":{"b":{"c":"deep"}}} reduces to
    // {"a":{"b":null}}.
    if (value.is_string()) return value;
    if (value.is_array()) {
        for (const Json& item : value) {
            // One item that is not a text turns the whole list into [null], which stays distinct
            // from an empty list.
            if (!item.is_string()) return Json::array({nullptr});
        }
        return value;
    }
    if (value.is_object() && level < 2) {
        Json members = Json::object();
        for (const std::string& key : keys) {
            if (const auto found = value.find(key); found != value.end()) members[key] = reduced(*found, level + 1);
        }
        // A nested object without a wanted key becomes null, but at level 0 the empty object is
        // returned so that the caller can recognise and drop it.
        if (!members.empty() || level == 0) return members;
    }
    return nullptr;
}

Found objectsTheJsonLibraryReads(std::string_view text) {
    Found found;
    // The search resumes one byte after the brace, not after the value read, so nested objects and
    // braces inside strings are tried as starting points too.
    for (auto brace = text.find('{'); brace != std::string_view::npos; brace = text.find('{', brace + 1)) {
        Json value;
        // The false here turns exceptions off, so a malformed object just makes sax_parse return
        // false. The false that ends the sax_parse call lets reading stop after the first value,
        // whatever text follows it.
        nlohmann::detail::json_sax_dom_parser<Json> builder(value, false);
        if (!Json::sax_parse(text.begin() + static_cast<std::ptrdiff_t>(brace), text.end(), &builder,
                             Json::input_format_t::json, false)) {
            continue;
        }
        const Json members = reduced(value, 0);
        if (!members.empty()) found.emplace(brace, json::dump(members));
    }
    return found;
}

TEST(AnswerObjectReader, HandsOverEveryObjectTheJsonLibraryReadsReducedToTheKeys) {
    // Besides nesting and repeated keys, the texts probe escapes, lone surrogates, malformed
    // UTF-8, raw control characters and number syntax. In the pair with 400 zeros the first number
    // overflows a double and spoils its object, while the second is scaled back by e-400 and is
    // accepted.
    const std::vector<std::string> texts{
        R"(say "hi {"a": {"b": [1, {"c": null}]}} end)",
        R"({"k": "{\"a\": 1}"})",
        R"({"k": 1, "k": {"inner": "2"}})",
        R"({unclosed {"a": "1"} {"b": )",
        R"({"a": {"b": "x", "c": ["y", "z"], "a": {"b": "deeper"}, "k": ["y", 2]}, "b": [], "c": true})",
        R"({"a": ["x", ["y"]], "b": ["x", {"c": "y"}], "c": ["x", null]})",
        R"({"\u0061": "escaped key", "inner": "\u00e9\ud83d\ude00 \"q\" \\ \/ \b\f\n\r\t"})",
        "{ \"a\"\t:\r\n\"spaced\" , \"b\" : [ \"x\" , \"y\" ] }",
        R"({"a": 1e999} {"b": "\ud800"} {"c": "\udc00"} {"a": "\ud800\u0041"} {"b": "x\u00"} {"c": "\q"})",
        "{\"a\": \"raw\ncontrol\"} {\"b\": \"del\x7f ok\"} {\"c\": \"overlong \xC0\xAF\"}",
        "{\"a\": \"surrogate \xED\xA0\x80\"} {\"b\": \"beyond \xF4\x90\x80\x80\"} {\"c\": \"cut \xE2\x82\"}",
        "{\"a\": \"\xF0\x9F\x98\x80 \xE2\x82\xAC \xC3\xA9 \xF4\x8F\xBF\xBF \xEF\xBF\xBD\"}",
        R"({"a": -0, "b": "n"} {"a": 0.5e-400, "b": "n"} {"a": 1.5E+3, "b": "n"} {"a": 01, "b": "n"})",
        R"({"a": 1., "b": "n"} {"a": .5, "b": "n"} {"a": -, "b": "n"} {"a": 1e, "b": "n"} {"a": +1, "b": "n"})",
        R"({"a": 123456789012345678901234567890, "b": "big"} {"a": tru, "b": "n"} {"a": nul} {"a": false, "b": "f"})",
        R"({"a": "x",} {"a": ["x",], "b": "y"} {"a" "x"} {a: "x"} {"a": "x" "b": "y"} {"b": "ok"}})",
        std::string("{\"a\": 1") + std::string(400, '0') + ", \"b\": \"too big\"} {\"a\": 1" + std::string(400, '0') +
            "e-400, \"b\": \"small\"}",
        std::string("\xEF\xBB\xBF{\"a\": \"after a mark\"}") + std::string(1, '\0') + "{\"b\": \"after a nul\"}",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(objectsIn(text), objectsTheJsonLibraryReads(text));
    }
    // Spelled out by hand as well, so that this rule does not rest on the comparison alone. The
    // inner object opens at offset 14 and is handed over in its own right.
    EXPECT_EQ(objectsIn(R"({"k": 1, "k": {"inner": "2"}})"),
              (Found{{0, R"({"k":{"inner":"2"}})"}, {14, R"({"inner":"2"})"}}))
        << "a repeated key keeps its last value";
    EXPECT_EQ(objectsIn(""), Found{});
}

// Answer-shaped texts with bytes that matter to JSON put in and taken out at random: whatever
// comes of them, the reader agrees with the JSON library.
TEST(AnswerObjectReader, AgreesWithTheJsonLibraryOnDamagedAnswers) {
    const std::string seeds[] = {
        R"(Here: {"a": "to \"revisit\" later", "b": ["x", "y\u00e9"], "c": {"a": "h", "b": ["e"], "k": 1.5e3}, "k": null})",
        R"({"inner": {"a": {"b": {"c": "deep"}}}, "a": [true, false, -0.25], "b": "\ud83d\ude00"} trailing {"c": "z"})",
    };
    const std::string pieces[] = {"{", "}", "[", "]", "\"", "\\", ",", ":", " ", "1", "e", "-", "\\u", "\xC3", "\xA9"};
    // The fixed seed makes each run produce the same texts, so a failure can be repeated.
    std::mt19937 random(20260314);
    for (const std::string& seed : seeds) {
        for (int variant = 0; variant < 500; ++variant) {
            std::string text = seed;
            for (int edit = 0; edit < 1 + variant % 6; ++edit) {
                // The position may equal the size, which is valid for an insertion. Nothing can be
                // erased there, so such an edit always inserts.
                const std::size_t at = random() % (text.size() + 1);
                if (random() % 2 == 0 && at < text.size()) {
                    text.erase(at, 1 + random() % 3);
                } else {
                    text.insert(at, pieces[random() % std::size(pieces)]);
                }
            }
            SCOPED_TRACE(text);
            // Stops at the first mismatch, as one seed alone yields 500 texts.
            ASSERT_EQ(objectsIn(text), objectsTheJsonLibraryReads(text));
        }
    }
}

std::string repeated(std::string_view part, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += part;
    return text;
}

// Texts on which a reading afresh from every brace, or a whole document built for every object,
// costs time quadratic in the size: each byte is read at most twice, and what is handed over
// in all stays within a few times the text.
TEST(AnswerObjectReader, ReadsNoByteMoreThanTwiceAndHandsOverEachAFewTimesAtMost) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t objects;
    };
    // In the last case the outer object is never closed. Reading from the brace of each value "{"
    // gives {",":":"}, an object under the key ",", hence 6000 objects from 6000 repetitions and
    // the odd third key below. In the case before it, each object carries its own long text and
    // that of the next level, which is why the output is about twice the input.
    const std::vector<Case> cases{
        {"escaped objects inside one unclosed string", "{\"" + repeated(R"({\"a\":1},)", 9000), 0},
        {"deeply nested objects", repeated(R"({"a":)", 16000) + "1" + repeated("}", 16000), 16000},
        {"objects nested in lists", repeated(R"({"a":[)", 8000) + repeated("]}", 8000), 8000},
        {"objects nested in the same key", repeated(R"({"a":")" + std::string(200, 'x') + R"(","b":)", 800) + "1" +
                                               repeated("}", 800),
         800},
        {"strings that open objects of their own", "{" + repeated(R"("{":"{",":":"}",)", 6000), 6000},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::size_t objects = 0;
        std::size_t handedOver = 0;
        AnswerObjectReader reader(testCase.text, {"a", "b", ","}, [&](std::size_t, const Json& members) {
            ++objects;
            handedOver += json::dump(members).size();
        });
        reader.readUnreadObjects();
        EXPECT_EQ(objects, testCase.objects);
        EXPECT_LE(reader.bytesRead(), 2 * testCase.text.size());
        EXPECT_LE(handedOver, 3 * testCase.text.size());
    }
}

TEST(AnswerObjectReader, ReadsAValueFromItsBraceAndTellsWhereItEnds) {
    const std::string text = R"(x {"a": {"b": "y"}} z {"a": )";
    std::vector<std::size_t> offsets;
    AnswerObjectReader reader(text, keys, [&](std::size_t offset, const Json&) { offsets.push_back(offset); });
    // The result is the offset just past the closing brace. The callback sees the inner object at
    // 8 before the outer one at 2, because an object is handed over when it is complete.
    EXPECT_EQ(reader.read(2), text.find(" z"));
    EXPECT_EQ(offsets, (std::vector<std::size_t>{8, 2}));
    // An object cut off by the end of the text has no end to report.
    EXPECT_EQ(reader.read(text.rfind('{')), std::nullopt);
    // The inner object was met as the start of an object: only the last brace is read again.
    offsets.clear();
    reader.readUnreadObjects();
    EXPECT_TRUE(offsets.empty());
}

TEST(AnswerObjectReader, AStopRequestEndsTheSearch) {
    std::stop_source stop;
    std::size_t objects = 0;
    const std::string text = repeated(R"({"a":)", 1000) + "1" + repeated("}", 1000);
    AnswerObjectReader reader(
        text, keys,
        [&](std::size_t, const Json&) {
            // The stop comes from inside the callback, in the middle of the unwinding of 1000
            // nested objects. The exact count of 10 shows that the token is looked at before
            // another object is handed over.
            if (++objects == 10) stop.request_stop();
        },
        stop.get_token());
    EXPECT_THROW(reader.readUnreadObjects(), CancellationError);
    EXPECT_EQ(objects, 10u);
}

}  // namespace
}  // namespace mirvel
