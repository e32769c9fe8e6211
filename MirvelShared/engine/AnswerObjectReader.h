#pragma once

#include "core/Json.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// Reads JSON values out of a longer text exactly as the JSON library reads them there, whatever
// surrounds them: prose, stray quotes, braces that never close. Each object is handed over as it
// closes, reduced to what a reader of answers looks at: its members under the keys asked for,
// each a text, a list of texts, an object of its own members under those keys (texts and lists
// of texts; null when it holds none), or null for anything else; a list that holds anything but
// texts is a list holding null. Nothing else is built, so every byte is read and copied a
// bounded number of times however deeply the text nests; string values are decoded by the JSON
// library.
//
// A reading starts at a brace and goes on until its value ends or stops being JSON; the objects
// nested in it come from that same reading. Braces that a reading met as the start of an object
// are not read from again: a reading of their own would only repeat part of the earlier one. Two
// readings that are both still going are always in opposite string states (a quote flips both,
// a backslash ends the one outside a string), so no byte is read by more than two readings from
// unread braces.
class AnswerObjectReader {
public:
    // Called for each object holding at least one of the keys, with the offset of its opening
    // brace; an object comes after the objects nested in it.
    using Visit = std::function<void(std::size_t offset, const json::Json& members)>;

    // Throws CancellationError from a reading once stop is requested.
    AnswerObjectReader(std::string_view text, std::vector<std::string> keys, Visit visit, std::stop_token stop = {});

    // Reads the value that starts at the brace at `start`: where the value ends (just past its
    // closing brace), or nothing where it stops being JSON.
    std::optional<std::size_t> read(std::size_t start);

    // Reads from every brace, in order, that no reading has met as the start of an object yet.
    void readUnreadObjects();

    // The bytes the readings took in together.
    std::size_t bytesRead() const { return bytesRead_; }

private:
    class Reading;

    std::string_view text_;
    std::vector<std::string> keys_;
    Visit visit_;
    std::stop_token stop_;
    std::vector<bool> started_;
    std::size_t bytesRead_ = 0;
};

}  // namespace mirvel
