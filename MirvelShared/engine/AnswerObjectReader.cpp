#include "engine/AnswerObjectReader.h"

#include "core/Cancellation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <variant>

namespace mirvel {
namespace {

using json::Json;

// A string of the text, its quotes included.
struct Token {
    std::string_view literal;
    bool hasEscapes = false;
};

struct TextList {
    std::vector<Token> items;
};

// A list that holds something other than a text.
struct MixedList {};

struct Members;

// What a member's value is reduced to; anything not kept is null.
using Reduced = std::variant<std::monostate, Token, TextList, MixedList, std::unique_ptr<Members>>;

// An object's members under the keys asked for, by the key's index; a repeated key keeps its
// last value, as the JSON library does.
struct Members {
    std::vector<std::pair<std::size_t, Reduced>> entries;

    void set(std::size_t key, Reduced value) {
        const auto found = std::find_if(entries.begin(), entries.end(), [key](const auto& entry) { return entry.first == key; });
        if (found != entries.end()) {
            found->second = std::move(value);
        } else {
            entries.emplace_back(key, std::move(value));
        }
    }

    // The members as an object's member holds them: one level down its own objects are null.
    std::unique_ptr<Members> withoutObjects() && {
        for (auto& entry : entries) {
            if (std::holds_alternative<std::unique_ptr<Members>>(entry.second)) entry.second = std::monostate{};
        }
        return std::make_unique<Members>(std::move(*this));
    }
};

Json decoded(const Token& token) {
    if (!token.hasEscapes) return Json(std::string(token.literal.substr(1, token.literal.size() - 2)));
    // Only well-formed strings reach here.
    return *json::parse(token.literal);
}

Json toJson(const Members& members, const std::vector<std::string>& keys);

Json toJson(const Reduced& value, const std::vector<std::string>& keys) {
    if (const auto* token = std::get_if<Token>(&value)) return decoded(*token);
    if (const auto* list = std::get_if<TextList>(&value)) {
        Json array = Json::array();
        for (const Token& item : list->items) array.push_back(decoded(item));
        return array;
    }
    if (std::holds_alternative<MixedList>(value)) return Json::array({nullptr});
    if (const auto* members = std::get_if<std::unique_ptr<Members>>(&value)) return toJson(**members, keys);
    return nullptr;
}

Json toJson(const Members& members, const std::vector<std::string>& keys) {
    Json object = Json::object();
    for (const auto& [key, value] : members.entries) object[keys[key]] = toJson(value, keys);
    return object;
}

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes that stand for themselves inside a JSON string: printable ASCII but the quote and the
// backslash.
constexpr std::array<bool, 256> plainInString = [] {
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x80; ++byte) plain[static_cast<std::size_t>(byte)] = byte != '"' && byte != '\\';
    return plain;
}();

// The length of the UTF-8 sequence at `index` as the JSON library accepts it in a string
// (well-formed, no overlong forms, no surrogates), or 0.
std::size_t utf8SequenceLength(std::string_view text, std::size_t index) {
    const auto byte = [&](std::size_t offset) {
        return index + offset < text.size() ? static_cast<unsigned char>(text[index + offset]) : 0u;
    };
    const auto within = [](unsigned value, unsigned low, unsigned high) { return value >= low && value <= high; };
    const unsigned lead = byte(0);
    if (within(lead, 0xC2, 0xDF)) return within(byte(1), 0x80, 0xBF) ? 2 : 0;
    if (within(lead, 0xE0, 0xEF)) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return within(byte(1), low, high) && within(byte(2), 0x80, 0xBF) ? 3 : 0;
    }
    if (within(lead, 0xF0, 0xF4)) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return within(byte(1), low, high) && within(byte(2), 0x80, 0xBF) && within(byte(3), 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// After an opening brace JSON allows only white space, then a key or the closing brace; a
// reading from a brace followed by anything else would end at once.
bool mayOpenObject(std::string_view text, std::size_t brace) {
    const auto next = text.find_first_not_of(" \t\n\r", brace + 1);
    return next != std::string_view::npos && (text[next] == '"' || text[next] == '}');
}

}  // namespace

// One reading: the JSON grammar walked token by token with a stack of the open objects and
// lists, as the JSON library's parser walks it, refusing exactly what the library refuses.
class AnswerObjectReader::Reading {
public:
    Reading(AnswerObjectReader& reader, std::size_t start) : reader_(reader), text_(reader.text_), at_(start) {}

    // Where the value ends, or nothing where it stops being JSON.
    std::optional<std::size_t> run();
    // How far the reading got.
    std::size_t reached() const { return at_; }

private:
    enum class Expect { value, firstValueOrListEnd, firstKeyOrObjectEnd, key, colon, afterMember, afterItem };

    static constexpr int noKey = -1;

    // Kept small: a text nested a million levels deep has a million of them open.
    struct Frame {
        std::size_t offset = 0;
        // The index of the key asked for whose value comes next, or noKey.
        int key = noKey;
        bool isObject = false;
        // A list whose texts are kept: the value of a key asked for.
        bool keepsTexts = false;
        bool holdsOtherThanTexts = false;
        std::unique_ptr<Members> members;
        std::unique_ptr<TextList> texts;
    };

    bool scanString(Token& token);
    bool scanEscape(std::size_t& index) const;
    bool scanNumber();
    bool scanLiteral(std::string_view literal);
    int keyIndex(const Token& token) const;
    void openObject();
    void openList();
    void closeObject();
    void closeList();
    // Hands a whole value to the object or list it is in.
    void deliver(Reduced value);

    AnswerObjectReader& reader_;
    std::string_view text_;
    std::size_t at_;
    std::deque<Frame> open_;
};

std::optional<std::size_t> AnswerObjectReader::Reading::run() {
    Expect expect = Expect::value;
    for (;;) {
        while (at_ < text_.size() && isJsonSpace(text_[at_])) ++at_;
        if (at_ == text_.size()) return std::nullopt;
        const char c = text_[at_];
        bool valueEnded = false;
        switch (expect) {
        case Expect::firstKeyOrObjectEnd:
            if (c == '}') {
                ++at_;
                closeObject();
                valueEnded = true;
                break;
            }
            [[fallthrough]];
        case Expect::key: {
            Token token;
            if (c != '"' || !scanString(token)) return std::nullopt;
            open_.back().key = keyIndex(token);
            expect = Expect::colon;
            break;
        }
        case Expect::colon:
            if (c != ':') return std::nullopt;
            ++at_;
            expect = Expect::value;
            break;
        case Expect::afterMember:
        case Expect::afterItem: {
            const bool inObject = expect == Expect::afterMember;
            if (c == ',') {
                ++at_;
                expect = inObject ? Expect::key : Expect::value;
            } else if (c == (inObject ? '}' : ']')) {
                ++at_;
                inObject ? closeObject() : closeList();
                valueEnded = true;
            } else {
                return std::nullopt;
            }
            break;
        }
        case Expect::firstValueOrListEnd:
            if (c == ']') {
                ++at_;
                closeList();
                valueEnded = true;
                break;
            }
            [[fallthrough]];
        case Expect::value:
            if (c == '{') {
                openObject();
                expect = Expect::firstKeyOrObjectEnd;
            } else if (c == '[') {
                openList();
                expect = Expect::firstValueOrListEnd;
            } else if (c == '"') {
                Token token;
                if (!scanString(token)) return std::nullopt;
                deliver(token);
                valueEnded = true;
            } else if (c == '-' || isDigit(c)) {
                if (!scanNumber()) return std::nullopt;
                deliver(std::monostate{});
                valueEnded = true;
            } else {
                if (!scanLiteral(c == 't' ? "true" : c == 'f' ? "false" : "null")) return std::nullopt;
                deliver(std::monostate{});
                valueEnded = true;
            }
            break;
        }
        if (!valueEnded) continue;
        if (open_.empty()) return at_;
        expect = open_.back().isObject ? Expect::afterMember : Expect::afterItem;
    }
}

bool AnswerObjectReader::Reading::scanString(Token& token) {
    const std::size_t start = at_;
    bool hasEscapes = false;
    std::size_t index = at_ + 1;
    for (;;) {
        while (index < text_.size() && plainInString[static_cast<unsigned char>(text_[index])]) ++index;
        if (index == text_.size()) break;
        const auto byte = static_cast<unsigned char>(text_[index]);
        if (byte == '"') {
            at_ = index + 1;
            token = {text_.substr(start, at_ - start), hasEscapes};
            return true;
        }
        if (byte == '\\') {
            hasEscapes = true;
            if (!scanEscape(index)) break;
            continue;
        }
        if (byte < 0x20) break;
        const std::size_t length = utf8SequenceLength(text_, index);
        if (length == 0) break;
        index += length;
    }
    at_ = index;
    return false;
}

// An escape at `index` (a backslash), with `index` moved past it: the short ones, or \u and
// four hexadecimal digits, where a high surrogate must be followed by the escape of a low one.
bool AnswerObjectReader::Reading::scanEscape(std::size_t& index) const {
    if (index + 1 == text_.size()) return false;
    switch (text_[index + 1]) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't': index += 2; return true;
    case 'u': {
        const auto unit = json::escapedCodeUnit(text_.substr(index + 2));
        if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) return false;
        index += 6;
        if (*unit < 0xD800 || *unit > 0xDBFF) return true;
        if (text_.substr(index, 2) != "\\u") return false;
        const auto low = json::escapedCodeUnit(text_.substr(index + 2));
        if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
        index += 6;
        return true;
    }
    default: return false;
    }
}

bool AnswerObjectReader::Reading::scanNumber() {
    const std::size_t start = at_;
    std::size_t index = at_;
    const auto digits = [&] {
        const std::size_t from = index;
        while (index < text_.size() && isDigit(text_[index])) ++index;
        return index - from;
    };
    if (text_[index] == '-') ++index;
    std::size_t integerDigits = 0;
    if (index < text_.size() && text_[index] == '0') {
        ++index;
        integerDigits = 1;
    } else {
        integerDigits = digits();
    }
    bool mayOverflow = integerDigits >= 300;
    bool wellFormed = integerDigits > 0;
    if (wellFormed && index < text_.size() && text_[index] == '.') {
        ++index;
        wellFormed = digits() > 0;
    }
    if (wellFormed && index < text_.size() && (text_[index] == 'e' || text_[index] == 'E')) {
        ++index;
        if (index < text_.size() && (text_[index] == '+' || text_[index] == '-')) ++index;
        wellFormed = digits() > 0;
        mayOverflow = true;
    }
    at_ = index;
    // The JSON library refuses a number too large for a double; it decides where that may be.
    return wellFormed && (!mayOverflow || json::parse(text_.substr(start, index - start)));
}

bool AnswerObjectReader::Reading::scanLiteral(std::string_view literal) {
    if (text_.substr(at_, literal.size()) != literal) return false;
    at_ += literal.size();
    return true;
}

int AnswerObjectReader::Reading::keyIndex(const Token& token) const {
    const std::string_view name =
        token.hasEscapes ? std::string_view() : token.literal.substr(1, token.literal.size() - 2);
    const auto& keys = reader_.keys_;
    const auto found = token.hasEscapes
                           ? std::find(keys.begin(), keys.end(), decoded(token).get_ref<const std::string&>())
                           : std::find(keys.begin(), keys.end(), name);
    return found == keys.end() ? noKey : static_cast<int>(found - keys.begin());
}

void AnswerObjectReader::Reading::openObject() {
    reader_.started_[at_] = true;
    open_.push_back({.offset = at_, .isObject = true});
    ++at_;
}

void AnswerObjectReader::Reading::openList() {
    const bool keepsTexts = !open_.empty() && open_.back().isObject && open_.back().key != noKey;
    open_.push_back({.keepsTexts = keepsTexts, .texts = keepsTexts ? std::make_unique<TextList>() : nullptr});
    ++at_;
}

void AnswerObjectReader::Reading::closeObject() {
    Frame closed = std::move(open_.back());
    open_.pop_back();
    if (reader_.stop_.stop_requested()) throw CancellationError();
    if (!closed.members) {
        deliver(std::monostate{});
        return;
    }
    reader_.visit_(closed.offset, toJson(*closed.members, reader_.keys_));
    deliver(std::move(*closed.members).withoutObjects());
}

void AnswerObjectReader::Reading::closeList() {
    Frame closed = std::move(open_.back());
    open_.pop_back();
    if (!closed.keepsTexts) {
        deliver(std::monostate{});
    } else if (closed.holdsOtherThanTexts) {
        deliver(MixedList{});
    } else {
        deliver(std::move(*closed.texts));
    }
}

void AnswerObjectReader::Reading::deliver(Reduced value) {
    if (open_.empty()) return;
    Frame& holder = open_.back();
    if (holder.isObject) {
        const int key = std::exchange(holder.key, noKey);
        if (key == noKey) return;
        if (!holder.members) holder.members = std::make_unique<Members>();
        holder.members->set(static_cast<std::size_t>(key), std::move(value));
    } else if (holder.keepsTexts) {
        if (auto* token = std::get_if<Token>(&value)) {
            holder.texts->items.push_back(*token);
        } else {
            holder.holdsOtherThanTexts = true;
        }
    }
}

AnswerObjectReader::AnswerObjectReader(std::string_view text, std::vector<std::string> keys, Visit visit,
                                       std::stop_token stop)
    : text_(text), keys_(std::move(keys)), visit_(std::move(visit)), stop_(std::move(stop)), started_(text.size()) {}

std::optional<std::size_t> AnswerObjectReader::read(std::size_t start) {
    checkCancellation(stop_);
    Reading reading(*this, start);
    const auto end = reading.run();
    bytesRead_ += reading.reached() - start;
    return end;
}

void AnswerObjectReader::readUnreadObjects() {
    for (auto brace = text_.find('{'); brace != std::string_view::npos; brace = text_.find('{', brace + 1)) {
        if (!started_[brace] && mayOpenObject(text_, brace)) read(brace);
    }
    checkCancellation(stop_);
}

}  // namespace mirvel
