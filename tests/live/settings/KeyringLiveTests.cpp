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

// A keyring of our own on the session bus that dbus-run-session gives the live tests: a
// temporary HOME and XDG folders, and one daemon for the whole suite (the Secret Service client
// keeps its connection to the daemon it met first), unlocked with an empty password.
class KeyringLiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
        root = std::make_unique<QTemporaryDir>();
        live::useTemporaryHome(*root);
        static int argc = 1;
        static char name[] = "test_keyring_live";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
        daemon = std::make_unique<live::KeyringDaemon>();
    }

    static void TearDownTestSuite() {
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
    EXPECT_EQ(credentials.read("api"), std::nullopt);

    credentials.write("api", liveKey);
    credentials.write("local", "other");
    EXPECT_TRUE(credentials.read("api") == liveKey) << "the stored key did not read back";

    credentials.write("api", "replaced");
    EXPECT_TRUE(credentials.read("api") == "replaced") << "the replaced key did not read back";

    credentials.remove("api");
    credentials.remove("anthropic");
    EXPECT_EQ(credentials.read("api"), std::nullopt);
    EXPECT_TRUE(credentials.read("local") == "other") << "removing one entry touched another";
}

TEST_F(KeyringLiveTest, TheSettingsKeepTheKeyInTheKeyringAndInNoFile) {
    const auto preferences = std::make_shared<JsonFilePreferencesStore>(JsonFilePreferencesStore::standardPath());
    ASSERT_TRUE(QString::fromStdString(preferences->path()).startsWith(configHome()));
    const auto credentials = std::make_shared<SecretServiceCredentialStore>();
    RecordingLog log;
    {
        MirvelSettingsStore store(preferences, credentials, {}, false, log);
        store.updateLLM([](MirvelLLMSettings& llm) {
            llm.selectProvider(LLMProviderKind::openAI);
            llm.openAI.apiKey = liveKey;
        });
    }
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(credentials->read("openAI") == liveKey) << "the key is not in the keyring";

    const auto reopened = std::make_shared<JsonFilePreferencesStore>(JsonFilePreferencesStore::standardPath());
    MirvelSettingsStore restarted(reopened, credentials, {}, false, log);
    ASSERT_TRUE(restarted.finishPendingWrites(std::chrono::seconds(10)));
    EXPECT_EQ(restarted.llm().selectedProvider, LLMProviderKind::openAI);
    EXPECT_TRUE(restarted.llm().openAI.apiKey == liveKey) << "the key did not come back after a restart";
    const auto loaded = storedLLMSettingsLoader(reopened, credentials, restarted.refusedAPIKeys())();
    EXPECT_TRUE(loaded.openAI.apiKey == liveKey) << "the request loader did not read the key";

    EXPECT_TRUE(QFile::exists(QString::fromStdString(reopened->path())));
    EXPECT_FALSE(live::anyFileUnderContains(configHome(), liveKey)) << "the key was written to a file in the clear";
    EXPECT_FALSE(live::anyPreferenceContains(*reopened, liveKey)) << "the key was written to the preferences";
}

}  // namespace
}  // namespace mirvel
