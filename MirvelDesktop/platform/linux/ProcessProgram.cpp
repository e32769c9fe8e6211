#include "platform/linux/ProcessProgram.h"

#include "platform/linux/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>

namespace mirvel {
namespace {

constexpr std::string_view deletedMark = " (deleted)";

std::string procPath(pid_t processIdentifier, const char* entry) {
    return "/proc/" + std::to_string(processIdentifier) + "/" + entry;
}

// A process's executable as the kernel holds it: open even after the file was removed.
struct Executable {
    FileDescriptor file;
    struct stat status {};
    std::string linkTarget;
};

std::optional<Executable> openExecutable(pid_t processIdentifier) {
    const std::string link = procPath(processIdentifier, "exe");
    Executable executable{FileDescriptor(::open(link.c_str(), O_RDONLY | O_CLOEXEC)), {}, {}};
    if (!executable.file || ::fstat(executable.file.get(), &executable.status) != 0) return std::nullopt;
    std::array<char, 4096> target{};
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) == target.size()) return std::nullopt;
    executable.linkTarget.assign(target.data(), static_cast<std::size_t>(length));
    return executable;
}

bool sameContents(const Executable& first, const Executable& second) {
    if (first.status.st_size != second.status.st_size) return false;
    std::array<char, 65536> left{};
    std::array<char, 65536> right{};
    for (off_t offset = 0; offset < first.status.st_size;) {
        const ssize_t read = ::pread(first.file.get(), left.data(), left.size(), offset);
        if (read <= 0 || ::pread(second.file.get(), right.data(), static_cast<std::size_t>(read), offset) != read) return false;
        if (std::memcmp(left.data(), right.data(), static_cast<std::size_t>(read)) != 0) return false;
        offset += read;
    }
    return true;
}

std::optional<pid_t> statusField(std::string_view status, std::string_view name) {
    for (std::size_t start = 0; start < status.size();) {
        const std::size_t end = std::min(status.find('\n', start), status.size());
        std::string_view line = status.substr(start, end - start);
        start = end + 1;
        if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ':') continue;
        line.remove_prefix(name.size() + 1);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        pid_t value = 0;
        const auto [parsedEnd, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        if (error != std::errc() || parsedEnd != line.data() + line.size()) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

}  // namespace

std::string_view withoutDeletedMark(std::string_view linkTarget) {
    if (linkTarget.ends_with(deletedMark)) linkTarget.remove_suffix(deletedMark.size());
    return linkTarget;
}

bool runSameProgram(pid_t first, pid_t second) {
    const auto one = openExecutable(first);
    const auto other = openExecutable(second);
    if (!one || !other) return false;
    if (one->status.st_dev == other->status.st_dev && one->status.st_ino == other->status.st_ino) return true;
    const bool replaced = one->linkTarget.ends_with(deletedMark) || other->linkTarget.ends_with(deletedMark);
    if (replaced && withoutDeletedMark(one->linkTarget) == withoutDeletedMark(other->linkTarget)) return true;
    return sameContents(*one, *other);
}

std::optional<ProcessLineage> lineageFromStatus(std::string_view status) {
    const auto parent = statusField(status, "PPid");
    const auto tracer = statusField(status, "TracerPid");
    if (!parent || !tracer) return std::nullopt;
    return ProcessLineage{*parent, *tracer};
}

std::optional<ProcessLineage> readLineage(pid_t processIdentifier) {
    std::ifstream file(procPath(processIdentifier, "status"));
    if (!file) return std::nullopt;
    const std::string status((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return lineageFromStatus(status);
}

}  // namespace mirvel
