#include "platform/linux/StartingEnvironment.h"

#include "platform/linux/ProcessStat.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace mirvel {
namespace {

// Where the kernel put the environment block when the program was started: its first address and
// the one after its last.
constexpr int environmentStartField = 50;
constexpr int environmentEndField = 51;

}  // namespace

void blankInStartingEnvironment(std::string_view name) {
    const std::string line = readStatLine(::getpid());
    const auto start = statField(line, environmentStartField);
    const auto end = statField(line, environmentEndField);
    if (!start || !end || *end <= *start) return;
    char* entry = reinterpret_cast<char*>(static_cast<std::uintptr_t>(*start));
    char* const blockEnd = reinterpret_cast<char*>(static_cast<std::uintptr_t>(*end));
    while (entry < blockEnd) {
        const std::size_t length = ::strnlen(entry, static_cast<std::size_t>(blockEnd - entry));
        const std::string_view text(entry, length);
        if (text.size() > name.size() && text.starts_with(name) && text[name.size()] == '=') {
            std::memset(entry + name.size() + 1, 0, length - name.size() - 1);
        }
        entry += length + 1;
    }
}

}  // namespace mirvel
