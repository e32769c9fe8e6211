/*
 * Finds one key's value in a growing text by moving through the stages key, colon, space and
 * value, and stopping at done. One call passes through as many stages as the text allows, and the
 * next call resumes at the stored stage and offset. Once the opening character matches, a
 * ClosingWalk takes over with its own offset, quote state and bracket depth. Since only offsets
 * are kept, each call must be given a text that begins with the earlier one.
 */
#include "panel/views/PartialAnswerLookup.h"

#include "core/Unicode.h"

#include <unicode/utf8.h>

namespace mirvel::partialAnswer {

bool PartialAnswerLookup::ClosingWalk::walkThroughString(std::string_view text) {
    // Only quotes and backslashes mean anything inside a string, so the walk goes from one to the
    // next by memory search; the next quote is searched for once and kept while backslashes
    // before it are passed.
    std::size_t quote = std::string_view::npos;
    bool quoteSearched = false;
    while (next_ < text.size()) {
        // The flag is a member, so a backslash at the very end of one text still covers the first
        // byte that arrives later.
        if (escaped_) {
            escaped_ = false;
            ++next_;
            continue;
        }
        // A kept quote goes stale once an escape has carried next_ past it. In "a\"b" the quote at
        // 3 is found first, the backslash at 2 moves next_ to 4, and the new search finds the
        // closing quote at 5, so the walk ends at 6.
        if (!quoteSearched || (quote != std::string_view::npos && quote < next_)) {
            quote = text.find('"', next_);
            quoteSearched = true;
        }
        const std::size_t limit = quote == std::string_view::npos ? text.size() : quote;
        const std::size_t backslash = text.substr(0, limit).find('\\', next_);
        if (backslash != std::string_view::npos) {
            next_ = backslash + 1;
            escaped_ = true;
            continue;
        }
        next_ = limit;
        if (quote == std::string_view::npos) return false;
        ++next_;
        return true;
    }
    return false;
}

std::optional<std::size_t> PartialAnswerLookup::ClosingWalk::advance(std::string_view text) {
    if (end_) return end_;
    while (next_ < text.size()) {
        if (open_ == '"' || inString_) {
            // The text ended inside the string; inString_ stays set, so the next call goes on
            // within it.
            if (!walkThroughString(text)) break;
            if (open_ == '"') {
                end_ = next_;
                break;
            }
            inString_ = false;
            continue;
        }
        // A bracket walk starts on the opening character itself, so depth_ is at least 1 before a
        // closing one is met. For [1,[2]] the depth runs 1, 2, 1, 0 and end_ becomes 7.
        const char character = text[next_++];
        if (character == '"') {
            inString_ = true;
        } else if (character == open_) {
            ++depth_;
        } else if (character == close_ && --depth_ == 0) {
            end_ = next_;
            break;
        }
    }
    return end_;
}

PartialAnswerLookup::PartialAnswerLookup(std::string_view key, char open, char close)
    : pattern_('"' + std::string(key) + '"'), open_(open), close_(close) {}

void PartialAnswerLookup::advance(std::string_view text) {
    if (stage_ == Stage::key) {
        // After a miss, only the bytes that could begin a split pattern are searched again: with a
        // 7-byte pattern and 20 bytes of text, the next search starts at 14.
        const std::size_t found = text.find(pattern_, next_);
        if (found == std::string_view::npos) {
            // The pattern may still complete across the end of the text.
            if (text.size() >= pattern_.size()) next_ = text.size() - pattern_.size() + 1;
            return;
        }
        next_ = found + pattern_.size();
        stage_ = Stage::colon;
    }
    if (stage_ == Stage::colon) {
        const std::size_t colon = text.find(':', next_);
        if (colon == std::string_view::npos) {
            next_ = text.size();
            return;
        }
        next_ = colon + 1;
        stage_ = Stage::space;
    }
    if (stage_ == Stage::space) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        const auto length = static_cast<int32_t>(text.size());
        while (next_ < text.size()) {
            // U8_NEXT advances this copy, so next_ still points at the start of a character that
            // turns out to be cut off or not white space.
            auto offset = static_cast<int32_t>(next_);
            UChar32 codePoint;
            U8_NEXT(bytes, offset, length, codePoint);
            // A character cut off by the end of the text may still turn out to be white space.
            if (codePoint < 0 && offset == length) return;
            if (codePoint < 0 || !unicode::isWhitespaceOrNewline(static_cast<char32_t>(codePoint))) break;
            next_ = static_cast<std::size_t>(offset);
        }
        if (next_ == text.size()) return;
        // Set before the opening character is checked, so valueStart() answers for a value of
        // another kind too, which locateValue relies on.
        valueStart_ = next_;
        if (text[next_] != open_) {
            stage_ = Stage::done;
            return;
        }
        walk_.emplace(next_, open_, close_);
        stage_ = Stage::value;
    }
    if (stage_ == Stage::value) {
        valueEnd_ = walk_->advance(text);
        if (valueEnd_) stage_ = Stage::done;
    }
}

// The result is a view into the caller's text, which must begin with the text that was walked and
// outlive the view.
std::optional<std::string_view> PartialAnswerLookup::value(std::string_view text) const {
    if (!valueEnd_) return std::nullopt;
    return text.substr(*valueStart_, *valueEnd_ - *valueStart_);
}

}  // namespace mirvel::partialAnswer
