#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mirvel::partialAnswer {

// The lookup of one key's value in an answer that is still arriving, done in steps: each call to
// advance() walks on from where the last one stopped, so a text read as it grows is walked once
// in all. It finds the first occurrence of the quoted key, the first colon after it, the first
// character after the colon that is not white space, and from there, when that character opens
// the kind of value asked for, the character that closes it: the closing quote of a string, or
// the bracket that closes a list or object (brackets inside strings do not count).
//
// Positions are byte offsets into UTF-8 text. The walks look only for ASCII delimiters, which
// never occur inside a multi-byte character, so walking bytes reads what walking characters
// would; only the white space after the colon is read by character, and a character cut off by
// the end of the text is read once it is whole.
class PartialAnswerLookup {
public:
    // The walk from a value's opening character to its closing one, in steps. `open` and
    // `close` are both '"' for a string.
    class ClosingWalk {
    public:
        ClosingWalk(std::size_t start, char open, char close)
            : open_(open), close_(close), next_(open == '"' ? start + 1 : start) {}

        // Walks on through `text`, which begins with every text given before; the position just
        // past the closing character once it has arrived.
        std::optional<std::size_t> advance(std::string_view text);

    private:
        // Walks on to just past the closing quote of the string it is in; false when the text
        // ends first.
        bool walkThroughString(std::string_view text);

        char open_;
        char close_;
        std::size_t next_;
        bool inString_ = false;
        bool escaped_ = false;
        std::size_t depth_ = 0;
        std::optional<std::size_t> end_;
    };

    // A lookup of the key's value when it opens with `open`; `close` ends it.
    PartialAnswerLookup(std::string_view key, char open, char close);

    // Walks on through `text`, which begins with every text given before.
    void advance(std::string_view text);

    // Where the value starts, once the text shows it.
    std::optional<std::size_t> valueStart() const { return valueStart_; }
    // The value from its opening to its closing character, once it is whole; nothing before,
    // and for good when the value opens with another character.
    std::optional<std::string_view> value(std::string_view text) const;

private:
    enum class Stage { key, colon, space, value, done };

    std::string pattern_;
    char open_;
    char close_;
    Stage stage_ = Stage::key;
    std::size_t next_ = 0;
    std::optional<std::size_t> valueStart_;
    std::optional<ClosingWalk> walk_;
    std::optional<std::size_t> valueEnd_;
};

}  // namespace mirvel::partialAnswer
