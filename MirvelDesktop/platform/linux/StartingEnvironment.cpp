/*
 * Overwrites a variable's value in the memory the kernel exposes as this process's starting
 * environment. The block's address comes from text in /proc, so it is treated as a claim to be
 * checked: the bounds must parse, then lie in one writable mapping, then match the bytes of the
 * environment file. Only after these three checks, in this order, is the memory walked entry by
 * entry and changed.
 */
#include "platform/linux/StartingEnvironment.h"

#include "platform/linux/FileDescriptor.h"
#include "platform/linux/ProcFile.h"
#include "platform/linux/ProcessStat.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

namespace mirvel {
namespace {

constexpr int environmentStartField = 50;
constexpr int environmentEndField = 51;

// Half open: end is the first address after the block.
struct AddressRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

std::optional<AddressRange> blockBounds(std::string_view statLine) {
    const auto start = statField(statLine, environmentStartField);
    const auto end = statField(statLine, environmentEndField);
    // Two zeros, as shown when the fields are hidden, make an empty range and are refused here, as
    // is a reversed one.
    if (!start || !end || *end <= *start) return std::nullopt;
    return AddressRange{static_cast<std::uintptr_t>(*start), static_cast<std::uintptr_t>(*end)};
}

std::optional<std::uintptr_t> hexadecimalAddress(std::string_view text) {
    std::uintptr_t address = 0;
    const auto [parsedEnd, error] = std::from_chars(text.data(), text.data() + text.size(), address, 16);
    // The whole text has to be a number; empty text or trailing characters refuse it.
    if (error != std::errc() || parsedEnd != text.data() + text.size()) return std::nullopt;
    return address;
}

// Whether one mapping of /proc/self/maps ("begin-end perms offset device inode path", addresses in
// hexadecimal) holds the whole range and may be read and written.
bool liesInWritableMapping(std::string_view mappings, AddressRange range) {
    while (!mappings.empty()) {
        const auto lineEnd = std::min(mappings.find('\n'), mappings.size());
        const std::string_view line = mappings.substr(0, lineEnd);
        // The last line may lack a line feed, so the cut is limited to what is left and the loop
        // ends.
        mappings.remove_prefix(std::min(lineEnd + 1, mappings.size()));
        const auto dash = line.find('-');
        const auto space = line.find(' ');
        if (dash == std::string_view::npos || space == std::string_view::npos || dash > space) continue;
        const auto begin = hexadecimalAddress(line.substr(0, dash));
        const auto end = hexadecimalAddress(line.substr(dash + 1, space - dash - 1));
        // Mappings do not overlap, so the first one that holds the range decides. A block spread
        // over two mappings is refused.
        if (begin && end && *begin <= range.begin && range.end <= *end) return line.substr(space + 1, 2) == "rw";
    }
    return false;
}

// Whether the file holds exactly the bytes of the range. It is read a piece at a time into a
// buffer wiped afterwards, since the block may hold a secret.
bool fileHoldsBytes(const std::string& path, const char* bytes, std::size_t size) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) return false;
    std::array<char, 4096> piece{};
    std::size_t compared = 0;
    bool same = true;
    while (same) {
        const ssize_t length = ::read(file.get(), piece.data(), piece.size());
        if (length < 0 && errno == EINTR) continue;
        if (length <= 0) break;
        const auto count = static_cast<std::size_t>(length);
        // The count is checked first, so a file longer than the block fails before the comparison
        // could run past the block's end.
        same = count <= size - compared && std::memcmp(piece.data(), bytes + compared, count) == 0;
        compared += count;
    }
    ::explicit_bzero(piece.data(), piece.size());
    // A shorter file or a read error leaves compared below size and fails here.
    return same && compared == size;
}

}  // namespace

OwnEnvironmentSources OwnEnvironmentSources::read() {
    return {readOwnStatLine(), readProcFile("/proc/self/maps"), "/proc/self/environ"};
}

void blankInStartingEnvironment(std::string_view name, const OwnEnvironmentSources& sources) {
    const auto bounds = blockBounds(sources.statLine);
    if (!bounds || !liesInWritableMapping(sources.mappings, *bounds)) return;
    char* entry = reinterpret_cast<char*>(bounds->begin);
    char* const blockEnd = reinterpret_cast<char*>(bounds->end);
    // This reads the block's memory, so it must come after the mapping check: a wrong address
    // would crash the process.
    if (!fileHoldsBytes(sources.blockFile, entry, bounds->end - bounds->begin)) return;
    while (entry < blockEnd) {
        const std::size_t length = ::strnlen(entry, static_cast<std::size_t>(blockEnd - entry));
        const std::string_view text(entry, length);
        // The equals sign keeps KEY from matching KEYRING=x.
        if (text.size() > name.size() && text.starts_with(name) && text[name.size()] == '=') {
            // For KEY=abc the length is 7, so 7 - 3 - 1 = 3 bytes are cleared from offset 4 and
            // KEY= stays.
            std::memset(entry + name.size() + 1, 0, length - name.size() - 1);
        }
        // The length was measured before the wipe, so this still lands on the next entry. The walk
        // goes on to the end, which also covers a name that occurs twice.
        entry += length + 1;
    }
}

void blankInStartingEnvironment(std::string_view name) { blankInStartingEnvironment(name, OwnEnvironmentSources::read()); }

}  // namespace mirvel
