/*
 * Checks that EmbeddedJsonObjects::read finds the JSON objects buried in free text, nested ones
 * included, and reports each with the offset of its opening brace. The first test compares what
 * was found and where, the second bounds the work by the byte count that read returns, and the
 * last stops a search from inside the callback.
 */
#include "engine/EmbeddedJsonObjects.h"

#include "core/Cancellation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace mirvel {
namespace {

// Every object found, by the offset of its opening brace, in compact text.
std::map<std::size_t, std::string> objectsIn(std::string_view text) {
    std::map<std::size_t, std::string> found;
    EmbeddedJsonObjects::read(text, [&](std::size_t offset, const json::Json& object) {
        EXPECT_EQ(text[offset], '{');
        EXPECT_TRUE(found.emplace(offset, json::dump(object)).second) << "reported twice: " << offset;
    });
    return found;
}

std::string repeated(std::string_view part, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += part;
    return text;
}

TEST(EmbeddedJsonObjects, FindsEveryObjectWhateverComesBefore) {
    using Found = std::map<std::size_t, std::string>;
    EXPECT_EQ(objectsIn(R"(say "hi {"a": {"b": [1, {"c": null}]}} end)"),
              (Found{{8, R"({"a":{"b":[1,{"c":null}]}})"}, {14, R"({"b":[1,{"c":null}]})"}, {24, R"({"c":null})"}}))
        << "a quote in the prose before the object changes nothing";
    EXPECT_EQ(objectsIn(R"({"k": "{\"x\": 1}"})"), (Found{{0, R"({"k":"{\"x\": 1}"})"}}))
        << "an escaped object inside a string is text";
    EXPECT_EQ(objectsIn(R"({"k": 1, "k": {"inner": 2}})"), (Found{{0, R"({"k":{"inner":2}})"}, {14, R"({"inner":2})"}}))
        << "a repeated key keeps its last value";
    // Neither a brace that opens no valid object nor one the text ends inside keeps the object at
    // offset 10 between them from being reported.
    EXPECT_EQ(objectsIn(R"({unclosed {"a": 1} {"b": )"), (Found{{10, R"({"a":1})"}}));
    // A number too large for a double, a lone surrogate and an invalid UTF-8 byte, in that order.
    // The literal is split because a raw string would keep \xff as four characters.
    EXPECT_EQ(objectsIn(R"({"a": 1e999} {"a": "\ud800"} {"a": "x)" "\xff" R"("})"), Found{})
        << "what the JSON library refuses is no object";
    EXPECT_EQ(objectsIn(""), Found{});
}

// Texts on which a reading afresh from every brace costs time quadratic in the size.
TEST(EmbeddedJsonObjects, ReadsNoByteMoreThanTwice) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t objects;
    };
    // The deeply nested text has 16000 x 6 + 1 = 96001 bytes, so at most 192002 may be read, where
    // parsing from each brace would take about 768 million. In the last row each repeat holds one
    // object, {",":":"}, which starts at a brace inside a string of the outer, unclosed one.
    const std::vector<Case> cases{
        {"escaped objects inside one unclosed string", "{\"" + repeated(R"({\"id\":1},)", 9000), 0},
        {"deeply nested objects", repeated(R"({"a":)", 16000) + "1" + repeated("}", 16000), 16000},
        {"objects nested in arrays", repeated(R"({"a":[)", 8000) + repeated("]}", 8000), 8000},
        {"strings that open objects of their own", "{" + repeated(R"("{":"{",":":"}",)", 6000), 6000},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::size_t objects = 0;
        const std::size_t bytesRead =
            EmbeddedJsonObjects::read(testCase.text, [&](std::size_t, const json::Json&) { ++objects; });
        EXPECT_EQ(objects, testCase.objects);
        EXPECT_LE(bytesRead, 2 * testCase.text.size());
    }
}

TEST(EmbeddedJsonObjects, AStopRequestEndsTheSearch) {
    std::stop_source stop;
    std::size_t objects = 0;
    const std::string text = repeated(R"({"a":)", 1000) + "1" + repeated("}", 1000);
    EXPECT_THROW(EmbeddedJsonObjects::read(
                     text,
                     [&](std::size_t, const json::Json&) {
                         // The stop comes from within the tenth report, and the count of 10 below
                         // shows that no further object is reported after it.
                         if (++objects == 10) stop.request_stop();
                     },
                     stop.get_token()),
                 CancellationError);
    EXPECT_EQ(objects, 10u);
}

}  // namespace
}  // namespace mirvel
