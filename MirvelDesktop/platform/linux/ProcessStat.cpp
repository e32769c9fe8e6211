/*
 * Fetches stat lines through readProcFile and picks numbers out of them by position. An unreadable
 * file needs no check of its own: its empty line has no closing parenthesis, so statField returns
 * nothing.
 */
#include "platform/linux/ProcessStat.h"

#include "platform/linux/ProcFile.h"

#include <algorithm>
#include <charconv>

namespace mirvel {

std::string readStatLine(pid_t processIdentifier) {
    return readProcFile("/proc/" + std::to_string(processIdentifier) + "/stat");
}

std::string readOwnStatLine() { return readProcFile("/proc/self/stat"); }

std::optional<std::uint64_t> statField(std::string_view line, int field) {
    constexpr int firstAfterCommand = 3;
    // The last parenthesis ends the command name even if the name holds some: "7 (a) b) S 1"
    // leaves " S 1", where field 4 is 1.
    const auto commandEnd = line.rfind(')');
    if (field < firstAfterCommand || commandEnd == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(commandEnd + 1);
    for (int current = firstAfterCommand;; ++current) {
        const auto begin = rest.find_first_not_of(" \n");
        if (begin == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(begin);
        const auto end = std::min(rest.find_first_of(" \n"), rest.size());
        if (current == field) {
            const std::string_view value = rest.substr(0, end);
            std::uint64_t number = 0;
            const auto [parsedEnd, error] = std::from_chars(value.data(), value.data() + value.size(), number);
            // Refuses a field that is numeric only in part, and "-1" too, since an unsigned parse
            // takes no minus sign.
            if (error != std::errc() || parsedEnd != value.data() + value.size()) return std::nullopt;
            return number;
        }
        rest.remove_prefix(end);
    }
}

}  // namespace mirvel
