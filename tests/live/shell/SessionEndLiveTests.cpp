// The end of a session on the real `mirvel` program, while the user is writing: a note being
// written in the Library and a provider field just typed in Settings (its write still waiting for
// the typing pause) are both stored, whichever way the end reaches Mirvel. Mirvel runs on a display
// of the test's own, which a test can end as a logout ends the session's display, while the rest
// of the live run keeps its display.
#include "LiveShellTest.h"

#include "../x11/LiveDesktop.h"
#include "settings/MirvelSettingsStore.h"
#include "store/MirvelPersistenceStack.h"
#include "store/PersistentScenarioCardRepository.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>

namespace mirvel::live {
namespace {

using testing::FakeInput;
using testing::HelperProcess;
using testing::runEventsUntil;

// An X server of the test's own, on the first free display; ended by end() or when it goes.
class PrivateDisplay {
public:
    PrivateDisplay() {
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                               QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                               QStringLiteral("tcp")});
        QByteArray number;
        runEventsUntil([&] {
            number += server_.readAllStandardOutput();
            return number.contains('\n');
        }, std::chrono::seconds(10));
        if (number.contains('\n')) name_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    }
    ~PrivateDisplay() { end(); }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Empty when the server did not start.
    const QString& name() const { return name_; }
    // As at a logout: the server ends, and its clients' connections with it.
    void end() {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        server_.waitForFinished(5000);
    }

private:
    QProcess server_;
    QString name_;
};

// Points the connections the test opens from now on (its keys, clicks and window lookups) at
// the display, while it lives.
class DisplayForTheTest {
public:
    explicit DisplayForTheTest(const QString& display) : previous_(qgetenv("DISPLAY")) {
        qputenv("DISPLAY", display.toLocal8Bit());
    }
    ~DisplayForTheTest() { qputenv("DISPLAY", previous_); }
    DisplayForTheTest(const DisplayForTheTest&) = delete;
    DisplayForTheTest& operator=(const DisplayForTheTest&) = delete;

private:
    QByteArray previous_;
};

// The session manager helper: its address for the client's environment, and its lines.
class SessionManager {
public:
    SessionManager() {
        process_.start(QStringLiteral(MIRVEL_SESSION_MANAGER), {});
        const QByteArray prefix = "SESSION_MANAGER=";
        waitForLine([&](const QByteArray& line) {
            if (!line.startsWith(prefix)) return false;
            address_ = QString::fromLocal8Bit(line.mid(prefix.size()));
            return true;
        });
    }
    ~SessionManager() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    // Empty when it did not start.
    const QString& address() const { return address_; }
    bool waitForLine(const QByteArray& expected) {
        return waitForLine([&](const QByteArray& line) { return line == expected; });
    }
    // Ends the session as a logout does.
    void logOut() {
        process_.write("logout\n");
        process_.waitForBytesWritten(5000);
    }

private:
    bool waitForLine(const std::function<bool(const QByteArray&)>& matches) {
        return runEventsUntil([&] {
            pending_ += process_.readAllStandardOutput();
            for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
                const QByteArray line = pending_.left(end);
                pending_.remove(0, end + 1);
                if (matches(line)) return true;
            }
            return false;
        }, std::chrono::seconds(15));
    }

    QProcess process_;
    QByteArray pending_;
    QString address_;
};

class SessionEnd : public LiveShellTest {
protected:
    static constexpr int screenHeight = 800;
    static constexpr const char* endpoint = "http://127.0.0.1:9/v1";
    static constexpr const char* typedIntoEndpoint = "ab";

    void SetUp() override {
        LiveShellTest::SetUp();
        if (IsSkipped()) return;
        storeFile_ = desktop_->environment().value(QStringLiteral("XDG_DATA_HOME")).toStdString() +
                     "/mirvel/MirvelAlphaV3.sqlite";
        std::filesystem::create_directories(storeFile_.parent_path());
        card_.id = Uuid::random();
        card_.headlinePhrase = "circle back";
        card_.sourceType = SourceType::reading;
        PersistentScenarioCardRepository(ModelContext(MirvelPersistenceStack::makeContainer(storeFile_))).save(card_);
        desktop_->configureCompatibleProvider(endpoint, "model-a", "sk-session-end-test");
    }

    // Mirvel on the private display with "note" written on the card in the Library and two
    // characters typed at the end of the provider's endpoint in Settings, the last one just now.
    // Started through the launcher when one is given.
    MirvelProcess* startMirvelWhileTheUserWrites(const std::map<QString, QString>& variables = {},
                                                 const QStringList& launcher = {}) {
        if (display_.name().isEmpty()) {
            ADD_FAILURE() << "the private X server did not start";
            return nullptr;
        }
        const DisplayForTheTest onThePrivateDisplay(display_.name());
        // Settings opens from the tray's menu.
        tray_ = std::make_unique<HelperProcess>(QStringLiteral(MIRVEL_FAKE_SYSTEM_TRAY), QStringList{QStringLiteral("--shown")});
        if (!tray_->waitForLine("managing")) {
            ADD_FAILURE() << "the tray did not start";
            return nullptr;
        }
        QProcessEnvironment environment = desktop_->environment();
        environment.insert(QStringLiteral("DISPLAY"), display_.name());
        for (const auto& [name, value] : variables) environment.insert(name, value);
        MirvelProcess& mirvel = startMirvel(environment, launcher);
        const qint64 process = mirvel.processId();
        if (!mirvel.waitForMessage("Finished application launch in ") || !tray_->waitForLine("docked")) {
            ADD_FAILURE() << "Mirvel did not come up on the private display";
            return nullptr;
        }

        FakeInput input;
        if (!clickAccessibleElement(process, "Add notes")) {
            ADD_FAILURE() << "the Library shows no note editor";
            return nullptr;
        }
        for (const char* key : {"n", "o", "t", "e"}) input.tap({key});
        const bool noteShown = runEventsUntil([&] {
            const auto texts = accessibleTexts(process, "Library");
            return std::find(texts.begin(), texts.end(), "note") != texts.end();
        });
        if (!noteShown) {
            ADD_FAILURE() << "the note was not typed";
            return nullptr;
        }

        // The icon sits at the left of the tray, at the bottom of the screen; its menu is read
        // from the keyboard: Quick Assist, Open Library, Settings...
        const int shownBeforeTheMenu = visibleWindowsTitled(process, QStringLiteral("Mirvel"));
        input.click(8, screenHeight - 16, 3);
        if (!runEventsUntil([&] { return visibleWindowsTitled(process, QStringLiteral("Mirvel")) > shownBeforeTheMenu; })) {
            ADD_FAILURE() << "the tray icon's menu did not open";
            return nullptr;
        }
        for (int item = 0; item < 3; ++item) input.tap({"Down"});
        input.tap({"Return"});
        if (!clickAccessibleElement(process, endpoint)) {
            ADD_FAILURE() << "Settings did not open on the provider's endpoint";
            return nullptr;
        }
        input.tap({"End"});
        for (const char* key : {"a", "b"}) input.tap({key});
        if (!waitForAccessibleText(process, std::string(endpoint) + typedIntoEndpoint)) {
            ADD_FAILURE() << "the endpoint was not typed";
            return nullptr;
        }
        return &mirvel;
    }

    void expectTheWritingStored() {
        const auto stored =
            PersistentScenarioCardRepository(ModelContext(MirvelPersistenceStack::makeContainer(storeFile_))).card(card_.id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->userNote, Text("note")) << "the note being written was lost";
        std::string storedEndpoint;
        desktop_->changeSettings([&](MirvelSettingsStore& settings) { storedEndpoint = settings.llm().api.endpoint; });
        EXPECT_EQ(storedEndpoint, std::string(endpoint) + typedIntoEndpoint) << "the provider field just typed was lost";
    }

    PrivateDisplay display_;
    std::unique_ptr<HelperProcess> tray_;
    std::filesystem::path storeFile_;
    ScenarioCard card_;
};

TEST_F(SessionEnd, TheDisplayClosingUnderMirvelStoresWhatIsBeingWritten) {
    MirvelProcess* mirvel = startMirvelWhileTheUserWrites();
    ASSERT_TRUE(mirvel);
    display_.end();
    EXPECT_EQ(mirvel->waitForExit(), 1) << "the toolkit ends the process when its X connection breaks";
    expectTheWritingStored();
}

// The session manager asks Mirvel to save, then to die: the request to die closes the windows,
// and the Library, with its note stored, has nothing left to ask about.
TEST_F(SessionEnd, ALogoutThroughTheSessionManagerStoresWhatIsBeingWrittenAndEnds) {
    SessionManager manager;
    ASSERT_FALSE(manager.address().isEmpty()) << "the session manager did not start";
    MirvelProcess* mirvel = startMirvelWhileTheUserWrites({{QStringLiteral("SESSION_MANAGER"), manager.address()}});
    ASSERT_TRUE(mirvel);
    ASSERT_TRUE(manager.waitForLine("registered")) << "Mirvel did not join the session";
    manager.logOut();
    EXPECT_TRUE(manager.waitForLine("saved"));
    EXPECT_EQ(mirvel->waitForExit(), 0) << "Mirvel did not end at the session manager's request";
    expectTheWritingStored();
}

TEST_F(SessionEnd, SighupStoresWhatIsBeingWrittenAndEnds) {
    MirvelProcess* mirvel = startMirvelWhileTheUserWrites();
    ASSERT_TRUE(mirvel);
    EXPECT_EQ(mirvel->signalAndWait(SIGHUP), 0);
    expectTheWritingStored();
}

// Started with `nohup`, which ignores SIGHUP, Mirvel outlives the terminal it was started from, as
// the user asked; it still ends on the session's SIGTERM, storing what is being written.
TEST_F(SessionEnd, UnderNohupSighupIsIgnoredAndSigtermStillStoresWhatIsBeingWritten) {
    MirvelProcess* mirvel = startMirvelWhileTheUserWrites({}, {QStringLiteral("nohup")});
    ASSERT_TRUE(mirvel);
    ::kill(static_cast<pid_t>(mirvel->processId()), SIGHUP);
    EXPECT_FALSE(mirvel->waitForExit(std::chrono::seconds(2))) << "Mirvel ended on SIGHUP under nohup";
    EXPECT_EQ(mirvel->signalAndWait(SIGTERM), 0);
    expectTheWritingStored();
}

}  // namespace
}  // namespace mirvel::live
