#include "platform/linux/ProcFile.h"
#include "platform/linux/StartingEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace mirvel {
namespace {

using namespace std::string_literals;

const std::string startingBlock = "HOME=/home/a\0MIRVEL_API_KEY=sk-made-up-123\0MIRVEL_API_KEYS=kept\0LANG=C\0"s;
const std::string blankedBlock = "HOME=/home/a\0MIRVEL_API_KEY="s + std::string(sizeof("sk-made-up-123"), '\0') + "MIRVEL_API_KEYS=kept\0LANG=C\0"s;

// A stat line as the kernel writes it (52 fields), with the environment block's bounds given.
std::string statLine(const std::string& start, const std::string& end) {
    std::string line = "4242 (a (b) c) S";
    for (int field = 4; field <= 52; ++field) {
        line += " " + (field == 50 ? start : field == 51 ? end : std::to_string(field));
    }
    return line + "\n";
}

std::string address(const void* pointer) { return std::to_string(reinterpret_cast<std::uintptr_t>(pointer)); }

std::string statLineFor(const void* begin, std::size_t size) {
    return statLine(address(begin), address(static_cast<const char*>(begin) + size));
}

// A page of its own, holding the block, that the test may make read-only or unmap.
class Page {
public:
    Page() : memory_(::mmap(nullptr, size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {
        std::memcpy(memory_, startingBlock.data(), startingBlock.size());
    }
    ~Page() { ::munmap(memory_, size()); }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    static std::size_t size() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }
    char* data() const { return static_cast<char*>(memory_); }
    std::string bytes(std::size_t count) const { return {data(), count}; }

private:
    void* memory_;
};

class StartingEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        std::ofstream(blockFile_, std::ios::binary) << startingBlock;
    }

    OwnEnvironmentSources sources(const std::string& stat) const {
        return {stat, readProcFile("/proc/self/maps"), blockFile_};
    }

    QTemporaryDir folder_;
    std::string blockFile_ = folder_.filePath("environ").toStdString();
};

TEST_F(StartingEnvironment, OnlyTheValueOfTheVariableIsBlanked) {
    const Page block;
    blankInStartingEnvironment("MIRVEL_API_KEY", sources(statLineFor(block.data(), startingBlock.size())));
    EXPECT_EQ(block.bytes(startingBlock.size()), blankedBlock);

    const Page other;
    blankInStartingEnvironment("MIRVEL_ENDPOINT", sources(statLineFor(other.data(), startingBlock.size())));
    EXPECT_EQ(other.bytes(startingBlock.size()), startingBlock) << "a variable the block does not have";
}

// Bounds that are not this process's block (another process's stat line, as /proc/<getpid()> is
// in a PID namespace that shares the host's /proc), or no bounds at all, leave memory as it was:
// nothing foreign is read or written.
TEST_F(StartingEnvironment, BoundsThatAreNotTheBlocksLeaveMemoryAlone) {
    const Page block;
    const Page readOnly;
    ::mprotect(readOnly.data(), Page::size(), PROT_READ);
    const Page unreadable;
    ::mprotect(unreadable.data(), Page::size(), PROT_NONE);
    const Page otherBytes;
    otherBytes.data()[0] = 'h';

    const std::string start = address(block.data());
    const std::string end = address(block.data() + startingBlock.size());
    const struct {
        const char* name;
        std::string stat;
    } cases[] = {
        {"memory that is not mapped", statLine("16", std::to_string(16 + startingBlock.size()))},
        {"memory that may not be read", statLineFor(unreadable.data(), startingBlock.size())},
        {"a read-only mapping", statLineFor(readOnly.data(), startingBlock.size())},
        {"memory holding other bytes", statLineFor(otherBytes.data(), startingBlock.size())},
        {"a range running past its mapping", statLine(start, address(block.data() + 2 * Page::size()))},
        {"a range shorter than the block", statLine(start, address(block.data() + 20))},
        {"fields hidden as 0", statLine("0", "0")},
        {"the end before the start", statLine(end, start)},
        {"a garbled field", statLine(start, end + "x")},
        {"a line of an older kernel, without the fields", statLine(start, end).substr(0, 100)},
        {"no line", ""},
    };
    for (const auto& [name, stat] : cases) {
        blankInStartingEnvironment("MIRVEL_API_KEY", sources(stat));
        EXPECT_EQ(block.bytes(startingBlock.size()), startingBlock) << name;
        EXPECT_EQ(readOnly.bytes(startingBlock.size()), startingBlock) << name;
        EXPECT_EQ(otherBytes.bytes(startingBlock.size()), "h" + startingBlock.substr(1)) << name;
    }
}

// Runs the body in a child that is the first process of a PID namespace of its own, which shares
// this /proc: its exit status; nothing when such a namespace cannot be made here.
std::optional<int> runFirstInPidNamespace(const std::function<int()>& body) {
    constexpr int cannotMakeNamespace = 77;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWPID) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) ::_exit(cannotMakeNamespace);
        const pid_t first = ::fork();
        if (first == 0) ::_exit(body());
        int status = 0;
        ::waitpid(first, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == cannotMakeNamespace) return std::nullopt;
    return WEXITSTATUS(status);
}

// The process's own block, in a PID namespace where /proc/<getpid()> is another process's, after
// its list was changed as start-up changes it: the variable taken out and another one added.
TEST_F(StartingEnvironment, TheProcesssOwnBlockIsFoundInAPidNamespaceThatSharesProc) {
    enum Outcome { blanked, notFirstInNamespace, noVariable, notBlanked };
    const auto outcome = runFirstInPidNamespace([] {
        if (::getpid() != 1) return notFirstInNamespace;
        const std::string before = readProcFile("/proc/self/environ");
        // The last variable with a value; the child can do without it.
        std::string name;
        std::size_t valueStart = 0;
        std::size_t valueLength = 0;
        for (std::size_t entry = 0; entry < before.size(); entry += std::strlen(before.c_str() + entry) + 1) {
            const std::string_view text(before.c_str() + entry);
            const auto separator = text.find('=');
            if (separator == std::string_view::npos || separator == 0 || separator + 1 == text.size()) continue;
            name = text.substr(0, separator);
            valueStart = entry + separator + 1;
            valueLength = text.size() - separator - 1;
        }
        if (name.empty()) return noVariable;

        ::unsetenv(name.c_str());
        ::setenv("MIRVEL_TEST_ADDED", "1", 1);
        blankInStartingEnvironment(name);

        std::string expected = before;
        expected.replace(valueStart, valueLength, valueLength, '\0');
        return readProcFile("/proc/self/environ") == expected ? blanked : notBlanked;
    });
    if (!outcome) GTEST_SKIP() << "PID namespaces cannot be made here";
    ASSERT_NE(*outcome, notFirstInNamespace);
    if (*outcome == noVariable) GTEST_SKIP() << "the test was started without an environment";
    EXPECT_EQ(*outcome, blanked) << "128 and more: ended by that signal's number";
}

}  // namespace
}  // namespace mirvel
