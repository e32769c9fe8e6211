/*
 * Checks random identifiers for form and uniqueness, within one process and across a fork, then
 * the parsing of identifier text. The last test ties Instant's count of seconds to its reference
 * date and to Unix time.
 */
#include "core/Instant.h"
#include "core/Uuid.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>

namespace mirvel {
namespace {

TEST(Uuid, RandomIdentifiersAreVersionFourInUpperCaseCanonicalText) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string text = Uuid::random().string();
        ASSERT_EQ(text.size(), 36u);
        // Index 14 is the first digit of the third group, after 8 digits, a dash, 4 digits and a
        // dash; it holds the version.
        EXPECT_EQ(text[14], '4');
        EXPECT_EQ(text.find_first_of("abcdef"), std::string::npos);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 100u);
}

// Two launches, or a copy of the process, must never draw the same identifiers: a repeated card
// identifier overwrites the older card.
TEST(Uuid, ACopyOfTheProcessDrawsOtherIdentifiers) {
    // Drawing once before the fork gives the child a copy of whatever generator state the first
    // draw sets up. Without it both processes could start fresh, and the test would miss repeated
    // state.
    Uuid::random();
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto bytes = Uuid::random().bytes();
        const bool written = write(channel[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        // _exit keeps the child from returning into the test framework or flushing buffers copied
        // from the parent.
        _exit(written ? 0 : 1);
    }
    const Uuid ours = Uuid::random();
    std::array<std::uint8_t, 16> theirs{};
    EXPECT_EQ(read(channel[0], theirs.data(), theirs.size()), static_cast<ssize_t>(theirs.size()));
    int status = 0;
    waitpid(child, &status, 0);
    close(channel[0]);
    close(channel[1]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(Uuid(theirs), ours);
}

TEST(Uuid, ParsesEitherCaseAndRejectsEverythingElse) {
    const auto parsed = Uuid::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->string(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5G",
                            "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}", "E621E1F8-C36C-495A-93FC_0C247A3E6E5F"}) {
        EXPECT_FALSE(Uuid::fromString(bad)) << bad;
    }
}

TEST(Instant, ReferenceDateIsTheStartOf2001) {
    EXPECT_EQ(Instant::fromUnixSeconds(978307200.0).secondsSinceReferenceDate, 0.0);
    const Instant now = Instant::now();
    // 7e8 seconds are a little over 22 years, so the clock has to read 2023 or later.
    EXPECT_GT(now.secondsSinceReferenceDate, 7e8);
    EXPECT_EQ(Instant::fromUnixSeconds(now.unixSeconds()).secondsSinceReferenceDate,
              now.secondsSinceReferenceDate);
}

}  // namespace
}  // namespace mirvel
