/*
 * Turns RTF into UTF-8 text in one forward pass that keeps no document tree. The reader walks the
 * bytes with a single position, sends each backslash to the control parsing and everything else to
 * the text output. A stack of group states carries what braces scope: whether text is hidden and
 * how long a Unicode fallback is. Characters collect as UTF-16 units and are converted once at the
 * end, because one character may arrive as two separate escapes.
 */
#include "platform/linux/RtfPlainText.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <vector>

namespace mirvel {
namespace {

// Destinations whose text is not part of the document's visible content.
constexpr std::array<std::string_view, 22> hiddenDestinations{
    "fonttbl", "colortbl",  "stylesheet", "info",     "pict",          "header",       "footer",   "headerl",
    "headerr", "footerl",   "footerr",    "object",   "listtable",     "listoverridetable", "rsidtbl", "generator",
    "themedata", "colorschememapping", "datastore", "latentstyles", "xmlnstbl", "fldinst",
};

// Control words that stand for one character.
constexpr std::array<std::pair<std::string_view, char16_t>, 13> characterWords{{
    {"par", u'\n'},
    {"line", u'\n'},
    {"row", u'\n'},
    {"tab", u'\t'},
    {"cell", u'\t'},
    {"emdash", 0x2014},
    {"endash", 0x2013},
    {"bullet", 0x2022},
    {"lquote", 0x2018},
    {"rquote", 0x2019},
    {"ldblquote", 0x201C},
    {"rdblquote", 0x201D},
    {"emspace", 0x2003},
}};

// The upper half of Windows-1252, the code page of nearly every RTF writer; 0 marks a hole.
constexpr std::array<char16_t, 32> windows1252High{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Outside 0x80 to 0x9F the byte already equals its Unicode code point, so only those 32 values
// need the table. Byte 0x93 reads index 19 and gives 0x201C, a left double quote; a hole such as
// 0x81 gives the replacement character.
char16_t fromWindows1252(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        const char16_t mapped = windows1252High[byte - 0x80];
        return mapped != 0 ? mapped : char16_t(0xFFFD);
    }
    return byte;
}

int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

// What an opening brace copies and a closing brace restores. Because it is copied, a group nested
// in a hidden one is hidden too.
struct GroupState {
    bool hidden = false;
    int unicodeFallbackLength = 1;
};

// Good for one read: the position and the collected text are never reset.
class RtfReader {
public:
    explicit RtfReader(std::string_view rtf) : rtf_(rtf) {}

    std::string read() {
        // The bottom entry stands for the text outside all braces and is never popped, so
        // groups.back() stays valid even when the input has more closing braces than opening ones.
        std::vector<GroupState> groups{GroupState{}};
        while (position_ < rtf_.size()) {
            const char c = rtf_[position_++];
            if (c == '{') {
                groups.push_back(groups.back());
                groupJustOpened_ = true;
                continue;
            }
            // Only the token directly after the brace counts as the group's start, so the flag is
            // taken and cleared before that token is handled.
            const bool opened = groupJustOpened_;
            groupJustOpened_ = false;
            if (c == '}') {
                if (groups.size() > 1) groups.pop_back();
                continue;
            }
            if (c == '\\') {
                readControl(groups.back(), opened);
                continue;
            }
            // Bare line breaks in RTF only wrap the source; breaks in the text come from control
            // words or from a backslash before the line end.
            if (c == '\r' || c == '\n') continue;
            appendUnlessFallback(groups.back(), static_cast<unsigned char>(c));
        }
        return QString::fromUtf16(text_.data(), static_cast<qsizetype>(text_.size())).toStdString();
    }

private:
    void append(const GroupState& group, char16_t unit) {
        if (!group.hidden) text_.push_back(unit);
    }

    // A character right after \uN is the fallback for readers without Unicode: skipped.
    void appendUnlessFallback(const GroupState& group, unsigned char byte) {
        if (pendingFallback_ > 0) {
            --pendingFallback_;
            return;
        }
        append(group, fromWindows1252(byte));
    }

    // Called with the position just past the backslash. A letter starts a word with an optional
    // number; anything else is a symbol of one character.
    void readControl(GroupState& group, bool atGroupStart) {
        if (position_ >= rtf_.size()) return;
        const char symbol = rtf_[position_];
        if (!std::isalpha(static_cast<unsigned char>(symbol))) {
            ++position_;
            readControlSymbol(group, symbol, atGroupStart);
            return;
        }
        const std::size_t wordStart = position_;
        while (position_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[position_]))) ++position_;
        const std::string_view word = rtf_.substr(wordStart, position_ - wordStart);
        std::optional<long> parameter;
        const std::size_t numberStart = position_;
        if (position_ < rtf_.size() && rtf_[position_] == '-') ++position_;
        while (position_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[position_]))) ++position_;
        long value = 0;
        const auto [end, error] = std::from_chars(rtf_.data() + numberStart, rtf_.data() + position_, value);
        // The number counts only if it parses to its last digit. One too large for a long leaves
        // the parameter empty, yet its digits stay consumed and do not show up as text.
        if (position_ > numberStart && error == std::errc() && end == rtf_.data() + position_) {
            parameter = value;
        } else if (position_ == numberStart || rtf_[position_ - 1] == '-') {
            // A minus without digits is text, not a parameter, so it is given back to the main
            // loop.
            position_ = numberStart;
        }
        // One space ends the control word and belongs to it; a second one is text.
        if (position_ < rtf_.size() && rtf_[position_] == ' ') ++position_;
        readControlWord(group, word, parameter, atGroupStart);
    }

    void readControlSymbol(GroupState& group, char symbol, bool atGroupStart) {
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            appendUnlessFallback(group, static_cast<unsigned char>(symbol));
            return;
        case '\'': {
            if (position_ + 1 >= rtf_.size()) return;
            const int high = hexValue(rtf_[position_]);
            const int low = hexValue(rtf_[position_ + 1]);
            position_ += 2;
            // Two hex digits make one byte: \'e9 is 14 * 16 + 9 = 233, an e with acute accent. It
            // counts as a single fallback character although it takes four in the source. When a
            // digit is invalid, both are skipped and nothing is added.
            if (high >= 0 && low >= 0) appendUnlessFallback(group, static_cast<unsigned char>(high * 16 + low));
            return;
        }
        case '*':
            // The star marks a destination that a reader may ignore if it does not know it; here
            // the group is hidden whatever word follows.
            if (atGroupStart) group.hidden = true;
            return;
        case '~':
            append(group, 0x00A0);
            return;
        case '_':
            append(group, 0x2011);
            return;
        case '\n':
        case '\r':
            append(group, u'\n');
            return;
        default:
            return;
        }
    }

    void readControlWord(GroupState& group, std::string_view word, std::optional<long> parameter, bool atGroupStart) {
        // These words hide text only as the first token of their group, and the group's closing
        // brace ends the effect.
        if (atGroupStart && std::find(hiddenDestinations.begin(), hiddenDestinations.end(), word) != hiddenDestinations.end()) {
            group.hidden = true;
            return;
        }
        if (const auto character = std::find_if(characterWords.begin(), characterWords.end(),
                                                [word](const auto& entry) { return entry.first == word; });
            character != characterWords.end()) {
            append(group, character->second);
            return;
        }
        if (word == "uc" && parameter) {
            group.unicodeFallbackLength = static_cast<int>(*parameter);
            return;
        }
        if (word == "u" && parameter) {
            // RTF writes the unit as a signed 16-bit number, so values above 32767 arrive
            // negative: -10179 + 65536 = 55357, which is 0xD83D, the first half of a surrogate
            // pair.
            const long unit = *parameter < 0 ? *parameter + 65536 : *parameter;
            append(group, static_cast<char16_t>(unit));
            pendingFallback_ = group.unicodeFallbackLength;
        }
    }

    std::string_view rtf_;
    std::size_t position_ = 0;
    bool groupJustOpened_ = false;
    int pendingFallback_ = 0;
    std::u16string text_;
};

}  // namespace

std::optional<std::string> rtfPlainText(std::string_view rtf) {
    if (!rtf.starts_with("{\\rtf")) return std::nullopt;
    return RtfReader(rtf).read();
}

}  // namespace mirvel
