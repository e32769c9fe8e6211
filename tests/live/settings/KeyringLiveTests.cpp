// GLib's headers before Qt's: they name members "signals", which Qt's keywords would replace.
#include "platform/linux/SecretLibrary.h"

#include "LiveKeyring.h"
#include "core/Json.h"
#include "platform/linux/JsonFilePreferencesStore.h"
#include "platform/linux/SecretServiceCredentialStore.h"
#include "platform/simulated/RecordingLog.h"
#include "settings/MirvelSettingsStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

// A made-up key; compared, never printed.
const std::string liveKey = "sk-live-test-3f9c1a7e";

// The schema the keys were stored under while the application id was com.orvath.mirvel.mac.
const SecretSchema earlierSchema = {
    "com.orvath.mirvel.mac.APIKey",
    SECRET_SCHEMA_NONE,
    {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// The attributes after the error pointer are name and value pairs closed by a null, and must match
// the schema's single "name" attribute.
void storeUnderTheEarlierId(const std::string& name, const std::string& secret) {
    GError* error = nullptr;
    SecretLibrary::shared().password_store_sync(&earlierSchema, SECRET_COLLECTION_DEFAULT, "earlier key",
                                                secret.c_str(), nullptr, &error, "name", name.c_str(), nullptr);
    // An assertion in a helper returns from the helper alone; the calling test carries on and is
    // marked as failed.
    ASSERT_TRUE(error == nullptr) << "the keyring refused the key";
}

// Looks in the keyring directly, past the credential store, so that a move done by the store can
// be told from a copy. The password is freed at once, as just its presence matters.
bool storedUnderTheEarlierId(const std::string& name) {
    const SecretLibrary& library = SecretLibrary::shared();
    gchar* password = library.password_lookup_sync(&earlierSchema, nullptr, nullptr, "name", name.c_str(), nullptr);
    if (password == nullptr) return false;
    library.password_free(password);
    return true;
}

// A keyring of our own on the session bus that dbus-run-session gives the live tests: a
// temporary HOME and XDG folders, and one daemon for the whole suite (the Secret Service client
// keeps its connection to the daemon it met first), unlocked with an empty password.
class KeyringLiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Without a session bus nothing is set up and the root stays null, which SetUp takes as
        // the sign to skip.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
        root = std::make_unique<QTemporaryDir>();
        live::useTemporaryHome(*root);
        // QCoreApplication keeps references to these, so they have to outlive this function.
        static int argc = 1;
        static char name[] = "test_keyring_live";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
        daemon = std::make_unique<live::KeyringDaemon>();
    }

    static void TearDownTestSuite() {
        // The daemon stops while its folders still exist; the temporary root goes last.
        daemon.reset();
        application.reset();
        root.reset();
    }

    void SetUp() override {
        if (!root) GTEST_SKIP() << "needs the private session bus of the live test run";
        ASSERT_EQ(daemon->failure(), "");
    }

    static QString configHome() { return root->filePath(QStringLiteral("XDG_CONFIG_HOME")); }

    static inline std::unique_ptr<QTemporaryDir> root;
    static inline std::unique_ptr<QCoreApplication> application;
    static inline std::unique_ptr<live::KeyringDaemon> daemon;
};

TEST_F(KeyringLiveTest, StoresReadsReplacesAndRemovesAnEntry) {
    SecretServiceCredentialStore credentials;
    // An entry that was not stored reads as no value rather than as an error.
    EXPECT_EQ(credentials.read("api"), std::nullopt);

    credentials.write("api", liveKey);
    // A second entry, there to show that replacing and removing "api" leaves its neighbour alone.
    credentials.write("local", "other");
    EXPECT_TRUE(credentials.read("api") == liveKey) << "the stored key did not read back";

    credentials.write("api", "replaced");
    EXPECT_TRUE(credentials.read("api") == "replaced") << "the replaced key did not read back";

    credentials.remove("api");
    // This name was not stored here; removing it has to pass without an exception.
    credentials.remove("anthropic");
    EXPECT_EQ(credentials.read("api"), std::nullopt);
    EXPECT_TRUE(credentials.read("local") == "other") << "removing one entry touched another";
}

TEST_F(KeyringLiveTest, TheSettingsKeepTheKeyInTheKeyringAndInNoFile) {
    const auto preferences = std::make_shared<JsonFilePreferencesStore>(JsonFilePreferencesStore::standardPath());
    // Guards the rest of the test: the path must lie in the temporary folder, or the test would
    // write to the user's own preferences.
    ASSERT_TRUE(QString::fromStdString(preferences->path()).startsWith(configHome()));
    const auto credentials = std::make_shared<SecretServiceCredentialStore>();
    RecordingLog log;
    {
        // The store lives in this block alone. The key is read from the keyring straight after it,
        // with no call to finishPendingWrites, so the write has to be done by the time the store
        // is gone.
        MirvelSettingsStore store(preferences, credentials, {}, false, log);
        store.updateLLM([](MirvelLLMSettings& llm) {
            llm.selectProvider(LLMProviderKind::openAI);
            llm.openAI.apiKey = liveKey;
        });
    }
    // A key that went into the keyring without trouble leaves nothing in the log.
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(credentials->read("openAI") == liveKey) << "the key is not in the keyring";

    // A new preferences object reads the file again, so the provider checked below comes from disk
    // and not from the memory of the first one.
    const auto reopened = std::make_shared<JsonFilePreferencesStore>(JsonFilePreferencesStore::standardPath());
    MirvelSettingsStore restarted(reopened, credentials, {}, false, log);
    // Waits for the store's pending work before its key is looked at, for at most ten seconds.
    ASSERT_TRUE(restarted.finishPendingWrites(std::chrono::seconds(10)));
    EXPECT_EQ(restarted.llm().selectedProvider, LLMProviderKind::openAI);
    EXPECT_TRUE(restarted.llm().openAI.apiKey == liveKey) << "the key did not come back after a restart";
    // The loader is made and called in one go, taking the key by the path a request takes.
    const auto loaded = storedLLMSettingsLoader(reopened, credentials, restarted.refusedAPIKeys())();
    EXPECT_TRUE(loaded.openAI.apiKey == liveKey) << "the request loader did not read the key";

    EXPECT_TRUE(QFile::exists(QString::fromStdString(reopened->path())));
    // Two searches are needed: the first finds the key as plain bytes in a file, the second finds
    // it inside an encoded preference value.
    EXPECT_FALSE(live::anyFileUnderContains(configHome(), liveKey)) << "the key was written to a file in the clear";
    EXPECT_FALSE(live::anyPreferenceContains(*reopened, liveKey)) << "the key was written to the preferences";
}

TEST_F(KeyringLiveTest, AKeyStoredUnderTheEarlierApplicationIdMovesOnItsFirstReadAndARemovedOneStaysGone) {
    // Two entries because there are two ways out of the earlier schema: one is read, the other is
    // removed without having been read.
    storeUnderTheEarlierId("earlier-read", liveKey);
    storeUnderTheEarlierId("earlier-removed", "removed");
    {
        SecretServiceCredentialStore credentials;
        EXPECT_TRUE(credentials.read("earlier-read") == liveKey) << "the key stored under the earlier id was not read";
        credentials.remove("earlier-removed");
    }
    // The read must have moved the entry, not copied it: a key left behind could come back after
    // the user removed the new one.
    EXPECT_FALSE(storedUnderTheEarlierId("earlier-read")) << "the moved key stayed under the earlier id";
    EXPECT_FALSE(storedUnderTheEarlierId("earlier-removed"));

    // A second store object stands for a restart and has to find the key under the present schema.
    SecretServiceCredentialStore restarted;
    EXPECT_TRUE(restarted.read("earlier-read") == liveKey) << "the moved key did not read back";
    EXPECT_FALSE(restarted.read("earlier-removed").has_value()) << "a removed key came back";
    // The daemon and its keyring are shared by the whole suite, so the entry is not left for other
    // tests.
    restarted.remove("earlier-read");
}

}  // namespace
}  // namespace mirvel
