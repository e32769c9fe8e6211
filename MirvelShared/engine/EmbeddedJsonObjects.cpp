#include "engine/EmbeddedJsonObjects.h"

#include "core/Cancellation.h"

#include <iterator>
#include <vector>

namespace mirvel {
namespace {

using json::Json;

// Hands the text to the JSON reader byte by byte and records how far it has read. The reader
// takes an opening brace as a token of its own without looking further, so when it reports the
// start of an object the brace is the last byte read.
class ReadingCursor {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    ReadingCursor(const char* at, const char** reached) : at_(at), reached_(reached) {}

    reference operator*() const { return *at_; }
    ReadingCursor& operator++() {
        *reached_ = ++at_;
        return *this;
    }
    ReadingCursor operator++(int) {
        ReadingCursor before = *this;
        ++*this;
        return before;
    }
    bool operator==(const ReadingCursor& other) const { return at_ == other.at_; }

private:
    const char* at_;
    const char** reached_;
};

// Builds the document of one reading as the JSON library's own reader does (a repeated key keeps
// its last value) and reports each object when it closes.
class ObjectCollector {
public:
    ObjectCollector(const char* text, const char* const& reached, std::vector<bool>& started,
                    const EmbeddedJsonObjects::Visit& visit, const std::stop_token& stop)
        : text_(text), reached_(reached), started_(started), visit_(visit), stop_(stop) {}

    bool null() { return add(nullptr) != nullptr; }
    bool boolean(bool value) { return add(value) != nullptr; }
    bool number_integer(Json::number_integer_t value) { return add(value) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) { return add(value) != nullptr; }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(value) != nullptr; }
    bool string(Json::string_t& value) { return add(std::move(value)) != nullptr; }
    bool binary(Json::binary_t& value) { return add(std::move(value)) != nullptr; }

    bool start_object(std::size_t) {
        const auto offset = static_cast<std::size_t>(reached_ - text_) - 1;
        started_[offset] = true;
        open_.push_back({add(Json::object()), offset});
        return true;
    }

    bool key(Json::string_t& name) {
        slot_ = &(*open_.back().value)[std::move(name)];
        return true;
    }

    bool end_object() {
        const Frame closed = open_.back();
        open_.pop_back();
        visit_(closed.offset, *closed.value);
        return !stop_.stop_requested();
    }

    bool start_array(std::size_t) {
        open_.push_back({add(Json::array()), 0});
        return true;
    }

    bool end_array() {
        open_.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

private:
    struct Frame {
        Json* value;
        std::size_t offset;
    };

    // An open array or object stays the last value of its parent until it closes, so the
    // pointers on the stack stay valid.
    template <typename Value>
    Json* add(Value&& value) {
        if (open_.empty()) {
            root_ = Json(std::forward<Value>(value));
            return &root_;
        }
        Json& parent = *open_.back().value;
        if (parent.is_array()) {
            parent.emplace_back(std::forward<Value>(value));
            return &parent.back();
        }
        *slot_ = Json(std::forward<Value>(value));
        return slot_;
    }

    const char* text_;
    const char* const& reached_;
    std::vector<bool>& started_;
    const EmbeddedJsonObjects::Visit& visit_;
    const std::stop_token& stop_;
    Json root_;
    std::vector<Frame> open_;
    Json* slot_ = nullptr;
};

// After an opening brace JSON allows only white space, then a key or the closing brace; a
// reading from a brace followed by anything else would end at once.
bool mayOpenObject(std::string_view text, std::size_t brace) {
    const auto next = text.find_first_not_of(" \t\n\r", brace + 1);
    return next != std::string_view::npos && (text[next] == '"' || text[next] == '}');
}

}  // namespace

std::size_t EmbeddedJsonObjects::read(std::string_view text, const Visit& visit, std::stop_token stop) {
    // Braces that some reading already met as the start of an object: a reading of its own from
    // there would only repeat that part of the earlier one.
    std::vector<bool> started(text.size());
    const char* const end = text.data() + text.size();
    std::size_t bytesRead = 0;
    for (auto brace = text.find('{'); brace != std::string_view::npos; brace = text.find('{', brace + 1)) {
        if (started[brace] || !mayOpenObject(text, brace)) continue;
        checkCancellation(stop);
        const char* const start = text.data() + brace;
        const char* reached = start;
        ObjectCollector collector(text.data(), reached, started, visit, stop);
        Json::sax_parse(ReadingCursor(start, &reached), ReadingCursor(end, &reached), &collector,
                        Json::input_format_t::json, false);
        bytesRead += static_cast<std::size_t>(reached - start);
    }
    checkCancellation(stop);
    return bytesRead;
}

}  // namespace mirvel
