/*
 * Opens card stores in memory, on disk and at the default place, and checks that each gives an
 * empty store, an error or a created folder. The in-memory and default-place checks go through the
 * persistence stack alone, while the on-disk failures also use a raw database connection to
 * prepare files. Those failure cases share one path, so each clears it, prepares it anew and
 * compares its bytes around the failed open.
 */
#include "StoreTestSupport.h"

#include "store/CardStoreError.h"
#include "store/MirvelPersistenceStack.h"
#include "store/PersistentScenarioCardRepository.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace mirvel {
namespace {

using testing::RawDatabase;

std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

TEST(CardStore, InMemoryStoresAreNamedAndStartEmptyEachTime) {
    auto first = MirvelPersistenceStack::makeInMemoryContainer();
    EXPECT_EQ(first->configuration().name, "MirvelAlphaV3");
    EXPECT_TRUE(first->configuration().isStoredInMemoryOnly);
    EXPECT_EQ(first->schemaVersion(), (SchemaVersion{1, 0, 0}));
    PersistentScenarioCardRepository(ModelContext(first)).save(testing::makeCard(1));

    // Made while the first container is still alive and holds a card, so a database shared between
    // the two would show that card here.
    auto second = MirvelPersistenceStack::makeInMemoryContainer();
    EXPECT_TRUE(PersistentScenarioCardRepository(ModelContext(second)).fetchCards().empty());
    EXPECT_EQ(PersistentScenarioCardRepository(ModelContext(first)).fetchCards().size(), 1u);
}

TEST(CardStore, FilesThatAreNoUsableStoreFailToOpenAndStayUntouched) {
    testing::TemporaryDirectory directory;
    const auto file = directory.path() / "store.sqlite";

    struct Case {
        std::string name;
        std::function<void()> prepare;
        std::string expectedMessage;
    };
    const std::vector<Case> cases{
        {"corrupt",
         [&] { std::ofstream(file, std::ios::binary) << std::string(8192, 'x'); },
         "file is not a database"},
        {"another program's database",
         [&] { RawDatabase(file).execute("CREATE TABLE notes (body TEXT)"); },
         "The file is not a Mirvel card store."},
        {"newer schema",
         [&] {
             // The store has to be built first: the UPDATE changes nothing without an existing
             // metadata row, and the file would then open normally.
             MirvelPersistenceStack::makeContainer(file);
             RawDatabase(file).execute("UPDATE StoreMetadata SET value = '2.0.0' WHERE key = 'schemaVersion'");
         },
         "The card store has schema version 2.0.0, which this version of Mirvel cannot open."},
    };
    for (const auto& [name, prepare, expectedMessage] : cases) {
        SCOPED_TRACE(name);
        // Removing a missing file is no error, which the first round relies on. Without this, the
        // second case would run CREATE TABLE on the 8192 bytes of 'x'.
        std::filesystem::remove(file);
        prepare();
        // Read after the preparation, so the comparison covers the attempt to open and nothing
        // else.
        const auto before = fileBytes(file);
        try {
            MirvelPersistenceStack::makeContainer(file);
            // Records the failure without leaving the test, so the byte comparison still runs.
            ADD_FAILURE() << "opened";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), expectedMessage);
        }
        EXPECT_EQ(fileBytes(file), before);
    }
}

TEST(CardStore, AFolderInPlaceOfTheFileFailsToOpen) {
    testing::TemporaryDirectory directory;
    EXPECT_THROW(MirvelPersistenceStack::makeContainer(directory.path()), PlatformError);
}

TEST(CardStore, DefaultFileLiesInTheDataHomeWhoseFolderIsCreated) {
    testing::TemporaryDirectory home;
    const testing::ScopedEnvironment homeVariable("HOME", home.path().string());
    struct Case {
        std::optional<std::string> dataHome;
        std::filesystem::path expectedFolder;
    };
    const std::vector<Case> cases{
        {(home.path() / "data").string(), home.path() / "data" / "mirvel"},
        {std::nullopt, home.path() / ".local" / "share" / "mirvel"},
        // A relative data home is invalid and ignored.
        {"relative/data", home.path() / ".local" / "share" / "mirvel"},
    };
    for (const auto& [dataHome, expectedFolder] : cases) {
        SCOPED_TRACE(dataHome.value_or("unset"));
        const testing::ScopedEnvironment dataHomeVariable("XDG_DATA_HOME", dataHome);
        EXPECT_EQ(MirvelPersistenceStack::defaultStoreFile(), expectedFolder / "MirvelAlphaV3.sqlite");
        // The last two cases expect the same folder, so the third one finds it already there and
        // the lookup has to accept that too.
        EXPECT_TRUE(std::filesystem::is_directory(expectedFolder));
    }
}

}  // namespace
}  // namespace mirvel
