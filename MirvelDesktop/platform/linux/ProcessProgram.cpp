#include "platform/linux/ProcessProgram.h"

#include "platform/linux/FileDescriptor.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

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

// The path the executable was started from, when the file there has been removed or replaced
// since: the kernel marks the link then, and the file it still holds has no name left. A file
// that only carries the mark in its own name is not one of them.
std::optional<std::string_view> replacedPath(const Executable& executable) {
    if (executable.status.st_nlink != 0 || !executable.linkTarget.ends_with(deletedMark)) return std::nullopt;
    return withoutDeletedMark(executable.linkTarget);
}

bool readAt(int file, void* into, std::size_t size, std::uint64_t offset) {
    return ::pread(file, into, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

// The build identity the linker writes into an executable of this machine's kind: a hash of its
// contents, read from its notes in a few small reads however large the file is. Empty when the
// file has none, or one too short to tell builds apart.
std::string buildIdentity(int file) {
    constexpr std::size_t shortestIdentity = 16;
    constexpr std::size_t largestNotes = 64 * 1024;
    constexpr unsigned char nativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    ElfW(Ehdr) header{};
    if (!readAt(file, &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != nativeClass || header.e_phentsize != sizeof(ElfW(Phdr))) {
        return {};
    }
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!readAt(file, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff)) return {};
    for (const auto& segment : segments) {
        if (segment.p_type != PT_NOTE || segment.p_filesz > largestNotes) continue;
        std::vector<char> notes(segment.p_filesz);
        if (!readAt(file, notes.data(), notes.size(), segment.p_offset)) continue;
        const std::size_t alignment = segment.p_align == 8 ? 8 : 4;
        const auto aligned = [alignment](std::size_t size) { return (size + alignment - 1) / alignment * alignment; };
        for (std::size_t offset = 0; offset + sizeof(ElfW(Nhdr)) <= notes.size();) {
            ElfW(Nhdr) note{};
            std::memcpy(&note, notes.data() + offset, sizeof note);
            const std::size_t name = offset + sizeof note;
            const std::size_t description = name + aligned(note.n_namesz);
            if (description + note.n_descsz > notes.size()) break;
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == sizeof ELF_NOTE_GNU &&
                std::memcmp(notes.data() + name, ELF_NOTE_GNU, sizeof ELF_NOTE_GNU) == 0 &&
                note.n_descsz >= shortestIdentity) {
                return std::string(notes.data() + description, note.n_descsz);
            }
            offset = description + aligned(note.n_descsz);
        }
    }
    return {};
}

// The same build under another path, as each start of an AppImage mounts it anew. Told by the
// build identity and the size rather than by reading both files whole: Mirvel's executable with
// its debugging information is large, and a start must not wait on it.
bool sameBuild(const Executable& first, const Executable& second) {
    if (first.status.st_size != second.status.st_size) return false;
    const std::string identity = buildIdentity(first.file.get());
    return !identity.empty() && identity == buildIdentity(second.file.get());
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
    const auto oneReplaced = replacedPath(*one);
    const auto otherReplaced = replacedPath(*other);
    if ((oneReplaced || otherReplaced) &&
        oneReplaced.value_or(one->linkTarget) == otherReplaced.value_or(other->linkTarget)) {
        return true;
    }
    return sameBuild(*one, *other);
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
