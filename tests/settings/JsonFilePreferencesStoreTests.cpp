/*
 * Runs a preferences store that keeps typed values in one JSON file against real files in a
 * temporary folder. Many tests write through one store object and then open a second one on the
 * same path, or read the raw file, so they check what reached the disk and not what an object
 * remembers. Others put text into the file first, to see how broken files and unknown entries are
 * treated. The last ones cover two stores on one file, a write that fails and reads from a second
 * thread.
 */
#include "core/Error.h"
#include "core/Json.h"
#include "platform/linux/JsonFilePreferencesStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

namespace mirvel {
namespace {

// GoogleTest builds a new fixture for each test, so a test starts with an empty folder and no file
// carries over to the next.
class JsonFilePreferencesStoreTest : public ::testing::Test {
protected:
    // The "mirvel" folder is not there when a test starts, because QTemporaryDir makes its own
    // root and nothing below it. A store's first write has to create it.
    std::string path() const { return directory.filePath(QStringLiteral("mirvel/preferences.json")).toStdString(); }
    // A file that cannot be opened gives the same empty array as an empty file, so the caller must
    // check that the contents parse.
    QByteArray fileContents() const {
        QFile file(QString::fromStdString(path()));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll();
    }
    // Goes round the store, so a test can plant text the store would not write itself. WriteOnly
    // truncates, so earlier contents are replaced, and the bytes are flushed when the QFile goes
    // out of scope, before the caller opens a store.
    void writeFile(const QByteArray& contents) const {
        QDir().mkpath(directory.filePath(QStringLiteral("mirvel")));
        QFile file(QString::fromStdString(path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Deletes the folder with everything in it when the fixture is destroyed.
    QTemporaryDir directory;
};

TEST_F(JsonFilePreferencesStoreTest, TypedValuesSurviveReopeningAndTellMissingFromAnotherType) {
    // The length of 8 is needed: without it the string would end at the zero byte, after five
    // characters. The bytes are neither JSON nor UTF-8, so they come back whole only if the store
    // encodes them for the file.
    const std::string binary("{\"a\":\x00\xff}", 8);
    {
        JsonFilePreferencesStore store(path());
        EXPECT_FALSE(store.value("mirvel.flag"));
        store.setValue("mirvel.flag", true);
        store.setValue("mirvel.text", std::string("true"));
        store.setValue("mirvel.data", PreferenceData{binary});
        // The second write to this key must win over the first. The scope then ends, so the checks
        // below cannot draw on this object's memory.
        store.setValue("mirvel.flag", false);
    }
    JsonFilePreferencesStore reopened(path());
    // Compares an optional with false, so a missing key would fail here: a stored false and no
    // value are different answers.
    EXPECT_EQ(reopened.boolean("mirvel.flag"), false);
    EXPECT_EQ(reopened.text("mirvel.text"), "true");
    EXPECT_EQ(reopened.data("mirvel.data"), PreferenceData{binary});

    // The text "true" is not converted to a boolean. The typed read comes back empty while value()
    // still finds the entry, which is how a caller tells another type from a missing key.
    EXPECT_FALSE(reopened.boolean("mirvel.text"));
    EXPECT_TRUE(reopened.value("mirvel.text"));
    EXPECT_FALSE(reopened.text("mirvel.data"));
    EXPECT_FALSE(reopened.value("mirvel.missing"));

    // No visible working file may stay beside the preferences after a write. Hidden files would
    // not show up, since QDir::Files without QDir::Hidden leaves them out.
    EXPECT_EQ(QDir(directory.filePath(QStringLiteral("mirvel"))).entryList(QDir::Files),
              QStringList{QStringLiteral("preferences.json")});
}

// Under the usual umask a new file and folder would be readable by every user of the machine.
TEST_F(JsonFilePreferencesStoreTest, TheFileAndTheFoldersMadeForItAreTheUsersOnly) {
    // The umask belongs to the whole process, so the old one is put back after the write. With 022
    // a plain create would leave group and others able to read, so narrower permissions must come
    // from the store.
    const mode_t previousMask = ::umask(022);
    const QString nested = directory.filePath(QStringLiteral("config/mirvel/preferences.json"));
    JsonFilePreferencesStore store(nested.toStdString());
    store.setValue("mirvel.flag", true);
    ::umask(previousMask);

    const auto mode = [](const QString& path) {
        // The owner, group and other bits, without those Qt adds for the user running the test.
        return QFileInfo(path).permissions() & 0x7077;
    };
    // In Qt's flags this is 0x4000 | 0x2000 = 0x6000, what a file of mode 0600 gives under the
    // mask above. A folder needs the execute bit to be entered, which makes it 0x7000.
    constexpr auto userOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
    EXPECT_EQ(mode(nested), userOnlyFile);
    EXPECT_EQ(mode(directory.filePath(QStringLiteral("config/mirvel"))), userOnlyFile | QFile::ExeOwner);
    EXPECT_EQ(mode(directory.filePath(QStringLiteral("config"))), userOnlyFile | QFile::ExeOwner);

    // A file an earlier version left readable by others is narrowed at the next write.
    writeFile(R"({"mirvel.flag":true})");
    // Set outright, so the starting point does not depend on the umask of the test run. The file
    // exists already, so the store must narrow it on writing and not just choose a mode when
    // creating it.
    QFile::setPermissions(QString::fromStdString(path()), userOnlyFile | QFile::ReadGroup | QFile::ReadOther);
    JsonFilePreferencesStore(path()).setValue("mirvel.flag", false);
    EXPECT_EQ(mode(QString::fromStdString(path())), userOnlyFile);
}

TEST_F(JsonFilePreferencesStoreTest, AnUnreadableFileIsKeptAsideAndNotOverwritten) {
    // The first text is cut off in the middle, the second is valid JSON whose top level is not an
    // object. Both share one path, so the second round also shows that a newer copy aside replaces
    // the older one.
    for (const QByteArray& contents : {QByteArray("{\"mirvel.flag\": tru"), QByteArray("[true]")}) {
        SCOPED_TRACE(contents.toStdString());
        writeFile(contents);
        JsonFilePreferencesStore store(path());
        EXPECT_FALSE(store.value("mirvel.flag"));
        store.setValue("mirvel.flag", true);

        QFile aside(QString::fromStdString(path() + ".unreadable"));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), contents);
        // A fresh store reads this from disk, so the write did go through once the old contents
        // were aside.
        EXPECT_EQ(JsonFilePreferencesStore(path()).boolean("mirvel.flag"), true);
    }
}

TEST_F(JsonFilePreferencesStoreTest, EntriesOfAnUnknownShapeReadAsMissing) {
    // "aGk=" is Base64 for "hi", while "!!" is not Base64 at all. A bad entry costs itself alone:
    // "c" and "e" still read normally beside it.
    writeFile(R"({"a":1,"b":{"data":"!!"},"c":{"data":"aGk="},"d":null,"e":true})");
    JsonFilePreferencesStore store(path());
    for (const char* key : {"a", "b", "d"}) EXPECT_FALSE(store.value(key)) << key;
    EXPECT_EQ(store.data("c"), PreferenceData{"hi"});
    EXPECT_EQ(store.boolean("e"), true);
}

// A later version, or a person editing the file, may store numbers, lists or data this version
// cannot read: they stay as they are when this version writes its own keys.
TEST_F(JsonFilePreferencesStoreTest, EntriesOfAnUnknownShapeAreWrittenBackAsTheyWere) {
    writeFile(R"({"a":1.5,"b":{"data":"!!"},"c":[1,{"x":null}],"d":null,"e":true,"f":{"data":"aGk=","more":1}})");
    JsonFilePreferencesStore store(path());
    store.setValue("g", std::string("new"));
    // "f" holds data plus a member the store does not know, so writing over it would lose
    // something. The old object therefore goes to a file of its own. The first test shows the
    // contrast: replacing a readable boolean leaves no extra file.
    store.setValue("f", false);

    const auto written = json::parse(fileContents().toStdString());
    ASSERT_TRUE(written);
    // Both sides are parsed, so the layout of the written text does not matter.
    EXPECT_EQ(*written, *json::parse(R"({"a":1.5,"b":{"data":"!!"},"c":[1,{"x":null}],"d":null,"e":true,"f":false,"g":"new"})"));
    EXPECT_FALSE(store.value("a"));
    // The entry a value was written over is kept beside the file.
    QFile aside(QString::fromStdString(path() + ".f.unreadable"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(json::parse(aside.readAll().toStdString()), json::parse(R"({"data":"aGk=","more":1})"));
}

TEST_F(JsonFilePreferencesStoreTest, KeepsAValueAsideBesideTheFileForTheUserOnly) {
    JsonFilePreferencesStore store(path());
    store.setValue("mirvel.record", PreferenceData{"{\"kind\":\"newer\"}"});
    // The name is the store's path, a dot, the key and ".unreadable". A second call for the same
    // key returns the same name and replaces the text, so "first" is gone below.
    const std::string where = store.keepAside("mirvel.record", "first");
    EXPECT_EQ(where, path() + ".mirvel.record.unreadable");
    EXPECT_EQ(store.keepAside("mirvel.record", R"({"kind":"newer"})"), where);

    QFile aside(QString::fromStdString(where));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray(R"({"kind":"newer"})"));
    EXPECT_EQ(aside.permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    // Keeping a copy aside leaves the entry in the main file as it was.
    EXPECT_EQ(JsonFilePreferencesStore(path()).data("mirvel.record"), PreferenceData{R"({"kind":"newer"})"});
}

// Two running copies of Mirvel write the same file: neither may undo the other's changes.
TEST_F(JsonFilePreferencesStoreTest, TwoCopiesWritingTheFileKeepEachOthersKeys) {
    // Both stores open before either writes, so neither has seen the other's key. Each write must
    // take in what the file holds at that moment; a store writing back just its own view would
    // drop the other's key.
    JsonFilePreferencesStore first(path());
    JsonFilePreferencesStore second(path());
    first.setValue("mirvel.first", true);
    second.setValue("mirvel.second", std::string("two"));
    first.setValue("mirvel.first", false);
    // The first store learned this key while writing its own, without being reopened.
    EXPECT_EQ(first.text("mirvel.second"), "two");

    JsonFilePreferencesStore reopened(path());
    EXPECT_EQ(reopened.boolean("mirvel.first"), false);
    EXPECT_EQ(reopened.text("mirvel.second"), "two");
}

TEST_F(JsonFilePreferencesStoreTest, CopiesWritingAtOnceLoseNoKey) {
    // That makes 120 keys in one file, written through two store objects that are given nothing in
    // common but the path. A lock inside one object would not be enough.
    constexpr int keysEach = 60;
    JsonFilePreferencesStore first(path());
    JsonFilePreferencesStore second(path());
    {
        std::jthread firstWriter([&] {
            for (int key = 0; key < keysEach; ++key) first.setValue("first." + std::to_string(key), true);
        });
        for (int key = 0; key < keysEach; ++key) second.setValue("second." + std::to_string(key), true);
    }
    // The writer thread was joined at the end of the scope above, so no write is still under way.
    JsonFilePreferencesStore reopened(path());
    for (int key = 0; key < keysEach; ++key) {
        EXPECT_TRUE(reopened.boolean("first." + std::to_string(key))) << key;
        EXPECT_TRUE(reopened.boolean("second." + std::to_string(key))) << key;
    }
}

TEST_F(JsonFilePreferencesStoreTest, AFailedWriteIsReportedAndTheValueHoldsInThisProcess) {
    // A file where the folder should be makes the folder impossible to create.
    const std::string blockedPath = directory.filePath(QStringLiteral("blocked/preferences.json")).toStdString();
    QFile blocker(directory.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    JsonFilePreferencesStore blocked(blockedPath);
    // The call reports the failure by throwing, yet the new value can be read from the same object
    // afterwards. A caller that catches the error goes on with the changed value.
    EXPECT_THROW(blocked.setValue("mirvel.flag", true), PlatformError);
    EXPECT_EQ(blocked.boolean("mirvel.flag"), true);
}

TEST_F(JsonFilePreferencesStoreTest, ReadsFromOtherThreadsWhileTheMainThreadWrites) {
    JsonFilePreferencesStore store(path());
    // Written before the reader starts, so a read that finds nothing can only be a fault of
    // reading during a write.
    store.setValue("mirvel.flag", false);
    // Declared after the store, so it is joined before the store is destroyed. A failed
    // ASSERT_TRUE leaves the lambda and ends the loop, not the test.
    std::jthread reader([&] {
        for (int read = 0; read < 2000; ++read) ASSERT_TRUE(store.boolean("mirvel.flag").has_value());
    });
    for (int write = 0; write < 50; ++write) store.setValue("mirvel.flag", write % 2 == 0);
}

}  // namespace
}  // namespace mirvel
