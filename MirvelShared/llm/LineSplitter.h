#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// Splits bytes that arrive in arbitrary pieces into lines ended by LF or CRLF, terminators
// removed. Each byte is scanned once: lines inside a piece are handed out as views into it, and
// only a line that spans pieces is gathered in a buffer. Lines are split on bytes, so a UTF-8
// character cut between pieces arrives whole.
class LineSplitter {
public:
    // Calls `onLine(std::string_view)` for every line that `bytes` completes; `onLine` returns
    // false to stop, and then feed() returns false and keeps nothing more.
    template <typename OnLine>
    bool feed(std::string_view bytes, OnLine&& onLine) {
        while (!bytes.empty()) {
            const auto* newline = static_cast<const char*>(std::memchr(bytes.data(), '\n', bytes.size()));
            if (newline == nullptr) {
                partial_.append(bytes);
                return true;
            }
            const auto length = static_cast<std::size_t>(newline - bytes.data());
            bool goOn;
            if (partial_.empty()) {
                goOn = onLine(withoutCarriageReturn(bytes.substr(0, length)));
            } else {
                partial_.append(bytes.data(), length);
                goOn = onLine(withoutCarriageReturn(partial_));
                partial_.clear();
            }
            if (!goOn) return false;
            bytes.remove_prefix(length + 1);
        }
        return true;
    }

    // Bytes of a line still waiting for its terminator.
    std::size_t pendingBytes() const { return partial_.size(); }

    // The last line when the bytes ended without a terminator.
    std::optional<std::string> finish() {
        if (partial_.empty()) return std::nullopt;
        std::string last(withoutCarriageReturn(partial_));
        partial_.clear();
        return last;
    }

private:
    static std::string_view withoutCarriageReturn(std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

    std::string partial_;
};

}  // namespace mirvel
