/*
 * Checks where JournalLog sends its lines, by giving it socket paths inside a temporary folder and
 * a temporary file as fallback. One test uses paths where nobody can listen and reads the fallback
 * back, the other binds a datagram socket and then closes it.
 */
#include "platform/linux/JournalLog.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace mirvel {
namespace {

// Lets unique_ptr close a C stream. It is not called for a null pointer.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string contentsOf(std::FILE* file) {
    // Writing leaves the position at the end of the file. Going back to the start is also what C
    // requires between writing to a stream and reading from it.
    std::rewind(file);
    std::string contents;
    char buffer[256];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, file)) contents.append(buffer, read);
    return contents;
}

// Without a journal listening, the journal's call reports success and writes nothing, so the
// log must know beforehand where its lines go.
TEST(JournalLog, WritesToStandardErrorWhereNoJournalListens) {
    const QTemporaryDir folder;
    const std::string missing = folder.filePath("journal/socket").toStdString();
    QFile plainFile(folder.filePath("plain-file"));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    const std::string notASocket = plainFile.fileName().toStdString();
    // Two ways to have no journal: a path whose folder does not exist, and a file that exists but
    // is no socket.
    for (const std::string& socketPath : {missing, notASocket}) {
        SCOPED_TRACE(socketPath);
        // Declared before the log, which uses the stream without owning it, so it is closed after
        // the log is gone.
        const std::unique_ptr<std::FILE, FileCloser> fallback(std::tmpfile());
        JournalLog log(socketPath, fallback.get());
        EXPECT_FALSE(log.writesToJournal());
        log.write(LogLevel::info, "ContextCapture", "Replaced the selection in Notes in 12 ms.");
        log.write(LogLevel::error, "AppLifecycle", "Mirvel could not save its settings.");
        EXPECT_EQ(contentsOf(fallback.get()),
                  "[com.orvath.Mirvel] info ContextCapture: Replaced the selection in Notes in 12 ms.\n"
                  "[com.orvath.Mirvel] error AppLifecycle: Mirvel could not save its settings.\n");
    }
}

TEST(JournalLog, TakesASocketThatAcceptsDatagramsForTheJournal) {
    const QTemporaryDir folder;
    const std::string path = folder.filePath("socket").toStdString();
    const int listening = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    ASSERT_GE(listening, 0);
    // Zeroed first, so copying at most one byte less than the array holds leaves the path
    // terminated.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // A datagram socket can receive as soon as it is bound, with no call to listen().
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Each check builds a new JournalLog, so it sees the socket as it is at that moment.
    EXPECT_TRUE(JournalLog(path).writesToJournal());
    ::close(listening);
    // The file stays behind, but nothing takes its datagrams any more.
    EXPECT_FALSE(JournalLog(path).writesToJournal());
}

}  // namespace
}  // namespace mirvel
