#include "core/Json.h"
#include "platform/linux/JsonFilePreferencesStore.h"
#include "platform/linux/SecretServiceCredentialStore.h"
#include "platform/simulated/RecordingLog.h"
#include "settings/MirvelSettingsStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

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
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString folder = root->filePath(QString::fromLatin1(variable));
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            setenv(variable, folder.toLocal8Bit().constData(), 1);
        }
        static int argc = 1;
        static char name[] = "test_keyring_live";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);

        daemon = std::make_unique<QProcess>();
        daemon->start(QStringLiteral("gnome-keyring-daemon"),
                      {QStringLiteral("--foreground"), QStringLiteral("--replace"), QStringLiteral("--unlock"),
                       QStringLiteral("--components=secrets")});
        if (!daemon->waitForStarted(10'000)) return;
        // The password, an empty line, then the end of input.
        daemon->write("\n");
        daemon->waitForBytesWritten(10'000);
        daemon->closeWriteChannel();
        // The daemon owns the Secret Service name once it is ready; until then a request would
        // start a locked one through bus activation.
        auto* bus = QDBusConnection::sessionBus().interface();
        for (int attempt = 0; attempt < 400 && !bus->isServiceRegistered(secretServiceName()); ++attempt) {
            QThread::msleep(25);
        }
    }

    static void TearDownTestSuite() {
        if (daemon && daemon->state() != QProcess::NotRunning) {
            daemon->terminate();
            if (!daemon->waitForFinished(5'000)) {
                daemon->kill();
                daemon->waitForFinished(5'000);
            }
        }
        daemon.reset();
        application.reset();
        root.reset();
    }

    void SetUp() override {
        if (!root) GTEST_SKIP() << "needs the private session bus of the live test run";
        ASSERT_TRUE(QDBusConnection::sessionBus().interface()->isServiceRegistered(secretServiceName()))
            << "the keyring daemon did not come up: " << daemon->readAllStandardError().toStdString();
    }

    static QString secretServiceName() { return QStringLiteral("org.freedesktop.secrets"); }
    static QString configHome() { return root->filePath(QStringLiteral("XDG_CONFIG_HOME")); }

    static bool anyFileUnderContains(const QString& folder, const std::string& needle) {
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(QByteArray::fromStdString(needle))) return true;
        }
        return false;
    }

    // Every stored preference as the store reads it: data values are stored encoded, so a key
    // kept in one is found only once decoded.
    static bool anyPreferenceContains(const JsonFilePreferencesStore& preferences, const std::string& needle) {
        QFile file(QString::fromStdString(preferences.path()));
        if (!file.open(QIODevice::ReadOnly)) return false;
        const auto document = json::parse(file.readAll().toStdString());
        if (!document || !document->is_object()) return false;
        for (const auto& [key, entry] : document->items()) {
            const auto stored = preferences.value(key);
            const auto* data = stored ? std::get_if<PreferenceData>(&*stored) : nullptr;
            const auto* text = stored ? std::get_if<std::string>(&*stored) : nullptr;
            if ((data && data->bytes.find(needle) != std::string::npos)
                || (text && text->find(needle) != std::string::npos))
                return true;
        }
        return false;
    }

    static inline std::unique_ptr<QTemporaryDir> root;
    static inline std::unique_ptr<QCoreApplication> application;
    static inline std::unique_ptr<QProcess> daemon;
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
    const auto loaded = storedLLMSettingsLoader(reopened, credentials)();
    EXPECT_TRUE(loaded.openAI.apiKey == liveKey) << "the request loader did not read the key";

    EXPECT_TRUE(QFile::exists(QString::fromStdString(reopened->path())));
    EXPECT_FALSE(anyFileUnderContains(configHome(), liveKey)) << "the key was written to a file in the clear";
    EXPECT_FALSE(anyPreferenceContains(*reopened, liveKey)) << "the key was written to the preferences";
}

}  // namespace
}  // namespace mirvel
