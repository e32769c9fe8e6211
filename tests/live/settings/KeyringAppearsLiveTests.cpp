/*
 * Checks that an API key typed while no keyring runs is reported as not stored, and is written
 * without another change once a keyring daemon comes up. The suite sets up temporary folders, then
 * a session bus that starts no services, then the application, since the environment must be in
 * place before anything connects to the bus. The test types the key into a settings store, sees
 * both the store and the request loader report the refusal, starts a daemon and waits for the
 * problem to clear.
 */
#include "LiveKeyring.h"
#include "platform/linux/JsonFilePreferencesStore.h"
#include "platform/linux/SecretServiceCredentialStore.h"
#include "platform/simulated/RecordingLog.h"
#include "settings/MirvelSettingsStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using namespace std::chrono_literals;

// A made-up key; compared, never printed.
const std::string typedKey = "sk-typed-live-8d2e41b0";

// A session that starts without any keyring, as a window manager started on its own does: a
// session bus of the test's own that starts no service by itself, and temporary folders.
class NoKeyringLiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = std::make_unique<QTemporaryDir>();
        live::useTemporaryHome(*root);
        bus = std::make_unique<live::ServicelessSessionBus>(*root);
        // Static because QCoreApplication keeps references to argc and argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "test_keyring_appears_live";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
    }

    static void TearDownTestSuite() {
        // In the reverse order of the setup: the application goes before the bus, and the folders
        // last, since the bus configuration lies in them.
        application.reset();
        bus.reset();
        root.reset();
    }

    void SetUp() override {
        // The bus must be up and have no Secret Service on it, or the refusal tested below would
        // not come about.
        ASSERT_EQ(bus->failure(), "");
        ASSERT_FALSE(live::KeyringDaemon::secretServiceIsOnTheBus());
    }

    static inline std::unique_ptr<QTemporaryDir> root;
    static inline std::unique_ptr<live::ServicelessSessionBus> bus;
    static inline std::unique_ptr<QCoreApplication> application;
};

TEST_F(NoKeyringLiveTest, AKeyTypedWithoutAKeyringIsShownAsNotStoredAndStoredOnceOneComesUp) {
    const auto preferences = std::make_shared<JsonFilePreferencesStore>(JsonFilePreferencesStore::standardPath());
    const auto credentials = std::make_shared<SecretServiceCredentialStore>();
    RecordingLog log;
    MirvelSettingsStore store(preferences, credentials, {}, false, log);
    // The loader shares the store's record of refused keys, which is how it can report the same
    // problem as the store.
    const auto loader = storedLLMSettingsLoader(preferences, credentials, store.refusedAPIKeys());
    store.updateLLM([](MirvelLLMSettings& llm) {
        llm.selectProvider(LLMProviderKind::openAI);
        llm.openAI.apiKey = typedKey;
    });
    // Waits until the write has been tried, so that its refusal is known to the checks below.
    ASSERT_TRUE(store.finishPendingWrites(10s));

    const std::string refused = "The OpenAI API key could not be stored: No keyring is available.";
    ASSERT_TRUE(store.apiKeyProblem(ProviderSlot::openAI));
    EXPECT_EQ(store.apiKeyProblem(ProviderSlot::openAI)->message(), refused);
    try {
        loader();
        ADD_FAILURE() << "a request went ahead without the key";
    } catch (const APIKeyStorageError& error) {
        EXPECT_EQ(error.message(), refused);
    }

    const live::KeyringDaemon keyring;
    ASSERT_EQ(keyring.failure(), "");
    // The key is written when the Secret Service comes up on the bus, without any change.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !store.apiKeyProblem(ProviderSlot::openAI); }, 15'000))
        << store.apiKeyProblem(ProviderSlot::openAI)->message();
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both values, and with them the
    // key, when it fails.
    EXPECT_TRUE(credentials->read("openAI") == typedKey) << "the keyring does not hold the typed key";
    EXPECT_TRUE(loader().openAI.apiKey == typedKey) << "a request does not use the typed key";
    EXPECT_FALSE(live::anyFileUnderContains(root->path(), typedKey)) << "the key was written to a file in the clear";
    for (const auto& entry : log.entries()) {
        EXPECT_EQ(entry.message.find(typedKey), std::string::npos) << "the key reached the log";
    }
}

}  // namespace
}  // namespace mirvel
