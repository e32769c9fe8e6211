/*
 * Drives the provider editor of the settings window through its setters, then checks the plan it
 * returns for display, the settings behind it and the requests that reach a scripted HTTP server.
 * The tests on the shared fixture run on a simulated clock, so the delay before a model fetch is
 * stepped by hand, while the fetch itself takes real time away from the test's thread. A fetch
 * test therefore scripts the answer, selects a provider, sets a key, advances the clock, waits for
 * the answer and only then reads the plan. The last two tests build their own settings store over
 * gated, counting or refusing stores, and let pending writes finish before they read what was
 * stored.
 */
#include "core/ProducerRegistry.h"
#include "llm/ScriptedServer.h"
#include "settingswindow/LLMProviderEditorModel.h"
#include "platform/simulated/RecordingLog.h"
#include "settings/PreferenceKeys.h"
#include "settings/SettingsTestSupport.h"
#include "settingswindow/SettingsWindowFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <future>

namespace mirvel {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedServer;

// The caption expected whenever no fetched list is in use: without a key, right after a key change
// or a manual refresh, and on coming back to a provider whose fetch was abandoned. Comparing
// against it is how the tests see that the editor fell back to the built-in list.
const std::string builtInCaption =
    "Using built-in model choices. Your saved model stays selected until you change it. Recommended: gpt-6-luna.";

// Builds a model list body in the shape the OpenAI endpoint answers with. The entries keep the
// order of the identifiers, which the menu tests rely on when they compare titles in order.
std::string openAIList(const std::vector<std::string>& identifiers) {
    nlohmann::json data = nlohmann::json::array();
    for (const auto& identifier : identifiers) data.push_back({{"id", identifier}, {"object", "model"}});
    return nlohmann::json{{"object", "list"}, {"data", data}}.dump();
}

std::vector<std::string> titles(const SettingsMenuPlan<std::string>& menu) {
    std::vector<std::string> result;
    for (const auto& option : menu.options) result.push_back(option.title);
    return result;
}

// Inherits the window fixture as a base, so the settings and the simulated desktop are built
// before the members here and outlive them. The constructor points the catalog at the scripted
// server before it makes the model, and the editor is a plain pointer into that model, valid only
// as long as the model lives.
class ProviderEditor : public ::testing::Test, protected testing::SettingsWindowFixture {
protected:
    ProviderEditor() {
        catalogURL = server.url("");
        model = makeModel();
        editor = &model->providerEditor();
    }

    void select(LLMProviderKind kind) {
        settings().updateLLM([kind](MirvelLLMSettings& llm) { llm.selectProvider(kind); });
    }
    ProviderEditorPlan plan() const { return editor->plan(); }
    // std::get throws std::bad_variant_access when the plan holds another kind of section, so a
    // hosted provider has to be selected before this is called. The same goes for custom() and the
    // custom endpoint kinds.
    HostedSectionPlan hosted() const { return std::get<HostedSectionPlan>(plan().section); }
    CustomAPISectionPlan custom() const { return std::get<CustomAPISectionPlan>(plan().section); }
    std::size_t requests() const { return server.requests().size(); }

    // Status and body are captured by value because the handler runs when a request arrives, long
    // after this call has returned and its arguments are gone.
    void answerOpenAI(int status, std::string body) {
        server.onGet("/v1/models", [status, body](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            response.set_content(body, "application/json");
        });
    }
    // Moves only the simulated clock, so timers fall due without real waiting. It does not wait
    // for a fetch that such a timer starts; awaitAnswer() or deliverFinishedWork() has to follow.
    void advance(std::chrono::milliseconds duration) { simulated->desktop.scheduler.advance(duration); }
    // Waits for every fetch to end, then delivers what came back.
    static void deliverFinishedWork() {
        // Idle producers may still have results queued for this thread, so the event loop is run
        // once afterwards. This is the wait for abandoned fetches: once the key has changed,
        // isRefreshingModels() is already false, and awaitAnswer() would return before the late
        // answer had a chance to do harm.
        ASSERT_TRUE(ProducerRegistry::shared().waitUntilIdle(10s));
        QCoreApplication::processEvents();
    }
    // Runs the event loop until the fetch under way has been answered.
    void awaitAnswer() { ASSERT_TRUE(QTest::qWaitFor([this] { return !editor->isRefreshingModels(); }, 10000)); }

    // Declared before the model so that it is destroyed after it: members go in reverse order, and
    // the server is still there while the model shuts down.
    ScriptedServer server;
    std::unique_ptr<SettingsViewModel> model;
    LLMProviderEditorModel* editor = nullptr;
};

// Nothing is selected here, so the plan is the one for the provider the fixture starts with, and
// it must equal a default-constructed plan.
TEST_F(ProviderEditor, ThePreviewAddsNothing) {
    EXPECT_EQ(plan(), ProviderEditorPlan{});
}

TEST_F(ProviderEditor, TheWarningLineFollowsWhatTheClientWouldMakeOfTheSettings) {
    select(LLMProviderKind::openAI);
    // A key of nothing but spaces counts as no key. The model still has its default at this point,
    // so the missing key is the only problem there is to report.
    editor->setAPIKey("   ");
    EXPECT_EQ(plan().configurationProblem, "OpenAI is selected, but no API key has been configured yet.");
    editor->setAPIKey("sk-test");
    editor->setModel("");
    EXPECT_EQ(plan().configurationProblem, "OpenAI is selected, but no model has been configured yet.");
    editor->setModel("gpt-6-sol");
    EXPECT_EQ(plan().configurationProblem, std::nullopt);

    select(LLMProviderKind::api);
    editor->setEndpoint("api.example.com/v1");
    EXPECT_EQ(plan().configurationProblem, "OpenAI Compatible needs an HTTP or HTTPS URL with a valid host.");
    editor->setEndpoint("https://api.example.com/v1");
    editor->setModel("m");
    editor->setAPIKey("");
    EXPECT_EQ(plan().configurationProblem, std::nullopt) << "a custom endpoint needs no key";

    select(LLMProviderKind::qwen36_27BLocal);
    EXPECT_EQ(plan().configurationProblem, std::nullopt);
}

TEST_F(ProviderEditor, EveryKeystrokeIsWrittenToTheSelectedProvidersRecord) {
    select(LLMProviderKind::gemini);
    for (const char* typed : {"A", "AI", "AIz"}) editor->setAPIKey(typed);
    EXPECT_EQ(settings().llm().gemini.apiKey, "AIz");
    EXPECT_EQ(settings().llm().openAI.apiKey, "");
    EXPECT_EQ(hosted().apiKeyPlaceholder, "AIza...");
    EXPECT_EQ(hosted().organization, std::nullopt) << "Gemini has no organization";
    // The setter must do nothing for a provider without an organization. Checking the OpenAI
    // record shows that the value did not land in the one hosted record that has such a field.
    editor->setOrganization("org-ignored");
    EXPECT_EQ(settings().llm().openAI.organization, "");
}

TEST_F(ProviderEditor, WithoutAKeyTheBuiltInModelsAreOfferedAndNothingIsFetched) {
    select(LLMProviderKind::openAI);
    // Well past the 600 ms after which a fetch would start, so the zero requests below are not
    // just a matter of asking too early.
    advance(2s);
    const HostedSectionPlan section = hosted();
    EXPECT_EQ(titles(section.modelMenu), (std::vector<std::string>{"gpt-6-luna", "gpt-6.1-terra", "gpt-6.1-sol", "gpt-6-astra", "gpt-6-sol"}));
    EXPECT_EQ(section.modelMenu.selectedIndex, 0u);
    EXPECT_EQ(section.caption, builtInCaption);
    EXPECT_EQ(section.refreshTitle, "Refresh Models");
    EXPECT_FALSE(section.canRefresh);
    EXPECT_FALSE(section.canUseRecommended) << "the saved model is the recommended one";
    EXPECT_EQ(section.apiKeyPlaceholder, "sk-...");
    EXPECT_EQ(requests(), 0u);

    // The trailing space tells two comparisons apart. The menu trims the saved model and finds it
    // in the list, so no entry is added, while the recommended button compares the exact text and
    // becomes available, which lets the user replace the untidy value. An unlisted model such as
    // my-own-model is put in front of the list and selected.
    editor->setModel("gpt-6-luna ");
    EXPECT_TRUE(hosted().canUseRecommended);
    EXPECT_EQ(titles(hosted().modelMenu).front(), "gpt-6-luna") << "trimmed, it is in the list: no extra entry";
    editor->setModel("my-own-model");
    EXPECT_EQ(titles(hosted().modelMenu).front(), "my-own-model");
    EXPECT_EQ(hosted().modelMenu.selectedIndex, 0u);
    editor->useRecommendedModel();
    EXPECT_EQ(settings().llm().openAI.model, "gpt-6-luna");
}

TEST_F(ProviderEditor, ABurstOfTypingFetchesOnce600MillisecondsAfterTheLastKeystroke) {
    answerOpenAI(200, openAIList({"gpt-6-luna", "gpt-6-sol", "gpt-7-preview"}));
    select(LLMProviderKind::openAI);
    editor->setModel("saved-model");
    // Each keystroke restarts the 600 ms wait. The three here are 300 ms apart, so none of them
    // gets there; the fourth comes at 900 ms, nothing has been sent at 1499 ms, and the single
    // request goes out at 1500 ms with the whole key.
    for (const char* typed : {"s", "sk", "sk-"}) {
        editor->setAPIKey(typed);
        advance(300ms);
    }
    editor->setAPIKey("sk-key");
    advance(599ms);
    EXPECT_EQ(requests(), 0u);
    EXPECT_TRUE(hosted().canRefresh) << "waiting";
    advance(1ms);
    EXPECT_EQ(hosted().refreshTitle, "Refreshing\u2026");
    EXPECT_FALSE(hosted().canRefresh);
    awaitAnswer();
    ASSERT_EQ(requests(), 1u);
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer sk-key");

    const HostedSectionPlan section = hosted();
    // The saved model is not among the three fetched ones, so it is added in front and the menu
    // has four entries. The caption still says 3 models, because it counts what the provider sent.
    EXPECT_EQ(titles(section.modelMenu), (std::vector<std::string>{"saved-model", "gpt-6-luna", "gpt-6-sol", "gpt-7-preview"}));
    EXPECT_EQ(section.modelMenu.selectedIndex, 0u) << "the saved model stays selected";
    EXPECT_EQ(section.caption,
              "Updated from provider (3 models). Your saved model stays selected until you change it. Recommended: gpt-6-luna.");
    EXPECT_EQ(settings().llm().openAI.model, "saved-model");
}

TEST_F(ProviderEditor, AFailedFetchKeepsTheBuiltInListAndSaysWhy) {
    answerOpenAI(401, R"({"error":{"message":"bad key"}})");
    select(LLMProviderKind::openAI);
    editor->setAPIKey("sk-wrong");
    advance(600ms);
    awaitAnswer();
    EXPECT_EQ(hosted().caption,
              "Could not refresh models (HTTP 401). Check your API key and access. Using built-in choices; you can also enter a "
              "model ID. Your saved model stays selected until you change it. Recommended: gpt-6-luna.");
    EXPECT_EQ(hosted().modelMenu.options.size(), 5u);
    // A failed fetch leaves the button enabled, so the user can try again without having to edit
    // the key first.
    EXPECT_TRUE(hosted().canRefresh);
}

TEST_F(ProviderEditor, AnAnswerToAnOlderKeyIsDroppedAndTheNewKeyFetchedAgain) {
    // The handler holds the old key's answer until the promise is set, which keeps that fetch
    // under way while the key changes. Should an assertion end the test early, destroying the
    // unset promise makes the future ready, so the waiting handler is let go as well.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    server.onGet("/v1/models", [released](const httplib::Request& request, httplib::Response& response) {
        if (request.get_header_value("Authorization") == "Bearer sk-old") released.wait();
        response.set_content(openAIList({request.get_header_value("Authorization") == "Bearer sk-old" ? "gpt-old" : "gpt-new"}),
                             "application/json");
    });
    select(LLMProviderKind::openAI);
    editor->setAPIKey("sk-old");
    advance(600ms);
    // The request has to have reached the server before the key changes; otherwise the test would
    // cover a fetch that had not yet begun. awaitAnswer() cannot serve here, as the answer is
    // being held.
    ASSERT_TRUE(QTest::qWaitFor([this] { return requests() == 1; }));

    editor->setAPIKey("sk-new");
    EXPECT_EQ(hosted().caption, builtInCaption) << "a new request starts from the built-in list";
    EXPECT_FALSE(editor->isRefreshingModels());
    release.set_value();
    deliverFinishedWork();
    EXPECT_EQ(hosted().modelMenu.options.size(), 5u) << "the old key's answer changed nothing";

    // The clock has stood still since sk-new was typed, so its fetch starts only now and the work
    // delivered above was the old key's alone. The default gpt-6-luna is missing from the new
    // answer and is therefore added before gpt-new.
    advance(600ms);
    awaitAnswer();
    EXPECT_EQ(titles(hosted().modelMenu), (std::vector<std::string>{"gpt-6-luna", "gpt-new"}));
}

TEST_F(ProviderEditor, RefreshModelsStartsANewRunAndOrganizationsGoOnlyToOpenAI) {
    answerOpenAI(200, openAIList({"gpt-6-luna"}));
    select(LLMProviderKind::openAI);
    editor->setAPIKey("sk-key");
    editor->setOrganization("org-1");
    advance(600ms);
    awaitAnswer();
    EXPECT_EQ(server.requests().back().header("OpenAI-Organization"), "org-1");

    // A manual refresh drops the fetched list at once and goes through the same 600 ms wait as
    // typing, so the second request needs another step of the clock.
    editor->refreshModels();
    EXPECT_EQ(hosted().caption, builtInCaption);
    advance(600ms);
    awaitAnswer();
    EXPECT_EQ(requests(), 2u);

    server.onGet("/v1beta/models", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"models":[{"name":"models/gemini-3.8-flash","supportedGenerationMethods":["generateContent"]}]})",
                             "application/json");
    });
    select(LLMProviderKind::gemini);
    editor->setAPIKey("AIza-key");
    advance(600ms);
    awaitAnswer();
    // org-1 is still saved in the OpenAI record at this point, so a missing header shows that it
    // is not sent along to another provider.
    EXPECT_EQ(server.requests().back().header("OpenAI-Organization"), std::nullopt);
    EXPECT_EQ(titles(hosted().modelMenu), (std::vector<std::string>{"gemini-3.8-flash"}));
}

TEST_F(ProviderEditor, LeavingTheProviderDuringAFetchLeavesNothingBehind) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    server.onGet("/v1/models", [released](const httplib::Request&, httplib::Response& response) {
        released.wait();
        response.set_content(openAIList({"gpt-late"}), "application/json");
    });
    select(LLMProviderKind::openAI);
    editor->setAPIKey("sk-key");
    advance(600ms);
    ASSERT_TRUE(QTest::qWaitFor([this] { return requests() == 1; }));
    // Switching away abandons the fetch while its answer is still held. After the return to OpenAI
    // the clock is not advanced, so no new fetch can start, and a gpt-late entry in the menu could
    // only come from the abandoned one.
    select(LLMProviderKind::preview);
    release.set_value();
    deliverFinishedWork();
    select(LLMProviderKind::openAI);
    EXPECT_EQ(hosted().caption, builtInCaption);
    EXPECT_EQ(hosted().modelMenu.options.size(), 5u);
}

TEST_F(ProviderEditor, TheFormatSwitchKeepsBothEndpointRecords) {
    // Three records with different values in every address and model, so that the checks below can
    // tell which record is shown and whether one was copied over another. The local kind is shown
    // in the custom section under the OpenAI compatible format.
    settings().updateLLM([](MirvelLLMSettings& llm) {
        llm.local = {.endpoint = "http://127.0.0.1:1234/v1", .model = "local-model", .apiKey = "", .organization = ""};
        llm.api = {.endpoint = "https://api.example.org/v1", .model = "api-model", .apiKey = "key-api", .organization = "org-api"};
        llm.anthropic = {.endpoint = "https://anthropic.example.org", .model = "claude-like", .apiKey = "key-anthropic"};
        llm.selectProvider(LLMProviderKind::local);
    });
    EXPECT_EQ(custom(), (CustomAPISectionPlan{.format = CustomAPICompatibilityChoice::openAICompatible,
                                              .endpoint = "http://127.0.0.1:1234/v1",
                                              .endpointPlaceholder = "https://api.example.com/v1",
                                              .apiKey = "",
                                              .organization = "",
                                              .model = "local-model"}));

    editor->selectCompatibility(CustomAPICompatibilityChoice::anthropicCompatible);
    EXPECT_EQ(settings().llm().selectedProvider, LLMProviderKind::anthropicCompatible);
    EXPECT_EQ(custom().endpoint, "https://anthropic.example.org");
    EXPECT_EQ(custom().endpointPlaceholder, "https://api.anthropic.com");
    EXPECT_EQ(custom().organization, std::nullopt);
    editor->selectCompatibility(CustomAPICompatibilityChoice::openAICompatible);
    EXPECT_EQ(custom().endpoint, "https://api.example.org/v1") << "picking Anthropic first copied nothing";
    EXPECT_EQ(custom().apiKey, "key-api");

    select(LLMProviderKind::local);
    editor->selectCompatibility(CustomAPICompatibilityChoice::openAICompatible);
    EXPECT_EQ(settings().llm().selectedProvider, LLMProviderKind::api);
    EXPECT_EQ(settings().llm().api, settings().llm().local) << "the local server's record became the endpoint's";
    EXPECT_EQ(settings().llm().lastCustomAPIProvider, LLMProviderKind::api);
}

TEST_F(ProviderEditor, TheLocalModelMenuSelectsTheKindAndTheViewLooksItUp) {
    select(LLMProviderKind::gemma4Local);
    EXPECT_EQ(std::get<LocalModelSectionPlan>(plan().section).modelMenu.selectedIndex, 1u);
    editor->selectLocalModel(ManagedLocalModel::qwen3_5_2B);
    EXPECT_EQ(settings().llm().selectedProvider, LLMProviderKind::qwen35_2BLocal);
    EXPECT_EQ(settings().llm().lastLocalModelProvider, LLMProviderKind::qwen35_2BLocal);
    EXPECT_EQ(model->localModels().managedModel(), ManagedLocalModel::qwen3_5_2B);
    // The controller takes up the new model at once, but its status is looked up in the
    // background, so the event loop has to run until the answer is in.
    ASSERT_TRUE(QTest::qWaitFor([this] { return localModelStatusText(model->localModels().status()) == "Not downloaded"; }));
    EXPECT_EQ(std::get<LocalModelSectionPlan>(plan().section).repository, "mlx-community/Qwen3.5-2B-4bit");

    select(LLMProviderKind::openAI);
    EXPECT_EQ(model->localModels().managedModel(), ManagedLocalModel::qwen3_5_2B) << "another kind leaves the controller alone";
}

// Typing in a field hands the keyring whole keys only and writes the settings once per burst:
// nothing while typing goes on, what was typed once it pauses or the field loses the focus. A
// keyring that holds every call while it asks the user something never makes typing wait.
TEST(ProviderEditorKeys, OnlyWholeKeysReachTheKeyringAndTypingNeverWaitsForIt) {
    testing::SettingsWindowFixture fixture;
    auto preferences = std::make_shared<CountingPreferencesStore>();
    auto credentials = std::make_shared<GatedCredentialStore>();
    RecordingLog log;
    auto settings = std::make_shared<MirvelSettingsStore>(preferences, credentials, EnvironmentVariables{}, false, log);
    fixture.environment.settings = settings;
    auto model = fixture.makeModel();
    // A custom endpoint: no model list is fetched for its key.
    settings->updateLLM([](MirvelLLMSettings& llm) { llm.selectProvider(LLMProviderKind::api); });
    // Lets the write caused by selecting the provider finish first, so that writesBefore is a
    // settled baseline and the later counts come from typing alone.
    ASSERT_TRUE(settings->finishPendingWrites(5s));
    const int writesBefore = preferences->writeCount(preferenceKeys::llmSettings);
    const auto typingPause = LLMProviderEditorModel::typingPause;
    auto& scheduler = fixture.simulated->desktop.scheduler;

    credentials->close();
    LLMProviderEditorModel& editor = model->providerEditor();
    // Only half a typing pause passes after each keystroke, so the pause is never completed and
    // nothing is handed on. That is also why finishPendingWrites() succeeds below although the
    // gate is closed: no write is waiting at it.
    for (const char* typed : {"s", "sk", "sk-", "sk-ne", "sk-new"}) {
        editor.setAPIKey(typed);
        scheduler.advance(typingPause / 2);
    }
    EXPECT_EQ(settings->llm().api.apiKey, Text("sk-new")) << "the field's value is the settings' at once";
    ASSERT_TRUE(settings->finishPendingWrites(5s));
    EXPECT_EQ(preferences->writeCount(preferenceKeys::llmSettings), writesBefore);
    EXPECT_TRUE(credentials->writes().empty());

    scheduler.advance(typingPause);
    // Makes sure that the write of sk-new is already held at the gate before the next key is
    // typed. Only then does the test cover typing during a keyring call, with both keys expected
    // in writes().
    credentials->waitForHeldCalls(1);
    // Typed on while the keyring asks its question, and the field left.
    editor.setAPIKey("sk-newer");
    editor.finishTyping();
    credentials->open();
    ASSERT_TRUE(settings->finishPendingWrites(5s));
    EXPECT_EQ(credentials->entries.read("api"), "sk-newer");
    EXPECT_EQ(credentials->writes(), (std::vector<std::optional<std::string>>{"sk-new", "sk-newer"}));
    // One write for the pause that ran out and one for finishTyping(); the five keystrokes before
    // the pause added none of their own.
    EXPECT_EQ(preferences->writeCount(preferenceKeys::llmSettings), writesBefore + 2);
    EXPECT_EQ(credentials->callsOnMainThread(), 0);

    // Typed, and the settings closed before the pause: written as the editor goes.
    editor.setOrganization("org-1");
    // The clock is not advanced after the organization is typed, so only the editor's destruction
    // can have written it. The editor reference dangles from here on, while the settings store
    // lives on through the test's own pointer.
    model.reset();
    ASSERT_TRUE(settings->finishPendingWrites(5s));
    EXPECT_EQ(readStoredLLMSettingsJson(*preferences)->api.organization, Text("org-1"));
}

// A session without a keyring: the key typed stays in its field, and the field and the warning
// line say that it is not stored and why, until a keyring comes up and takes it.
TEST(ProviderEditorKeys, AKeyTheKeyringRefusedIsShownAsNotStored) {
    testing::SettingsWindowFixture fixture;
    auto credentials = std::make_shared<ScriptedCredentialStore>();
    // Gemini's entry is left out, so its slot can show that a refusal is kept per provider. The
    // refusal text set next is the reason quoted in both the note and the warning line.
    credentials->failingWrites = {"openAI", "anthropic"};
    credentials->refusal = "No keyring is available";
    RecordingLog log;
    auto settings = std::make_shared<MirvelSettingsStore>(std::make_shared<InMemoryPreferencesStore>(), credentials,
                                                          EnvironmentVariables{}, false, log);
    fixture.environment.settings = settings;
    const auto model = fixture.makeModel();
    LLMProviderEditorModel& editor = model->providerEditor();
    QSignalSpy changes(&editor, &LLMProviderEditorModel::changed);
    const auto select = [&](LLMProviderKind kind) {
        settings->updateLLM([kind](MirvelLLMSettings& llm) { llm.selectProvider(kind); });
    };
    const auto settle = [&] { ASSERT_TRUE(settings->finishPendingWrites(5s)); };

    select(LLMProviderKind::openAI);
    editor.setAPIKey("sk-typed");
    editor.finishTyping();
    // Discards the signals from selecting and typing, so that the count below covers only what
    // arrives while the refused write is settled.
    changes.clear();
    settle();
    EXPECT_GE(changes.count(), 1) << "the refusal reaches the view";
    auto hosted = std::get<HostedSectionPlan>(editor.plan().section);
    EXPECT_EQ(hosted.apiKey, "sk-typed");
    EXPECT_EQ(hosted.apiKeyNote, "Not stored: No keyring is available.");
    EXPECT_EQ(editor.plan().configurationProblem, "The OpenAI API key could not be stored: No keyring is available.");

    // Another provider's slot has its own state; the custom section says the same of its key.
    select(LLMProviderKind::gemini);
    EXPECT_EQ(std::get<HostedSectionPlan>(editor.plan().section).apiKeyNote, std::nullopt);
    select(LLMProviderKind::anthropicCompatible);
    editor.setAPIKey("anthropic-typed");
    editor.finishTyping();
    settle();
    EXPECT_EQ(std::get<CustomAPISectionPlan>(editor.plan().section).apiKeyNote, "Not stored: No keyring is available.");
    EXPECT_EQ(editor.plan().configurationProblem,
              "The Anthropic Compatible API key could not be stored: No keyring is available.");

    // The failures have to be lifted before the store announces itself, because the announcement
    // is what makes the settings try again; in the other order the keys could be refused a second
    // time. Both keys must be stored without being typed again, including the OpenAI one, whose
    // provider is not selected at that moment.
    credentials->failingWrites.clear();
    credentials->appear();
    settle();
    EXPECT_EQ(std::get<CustomAPISectionPlan>(editor.plan().section).apiKeyNote, std::nullopt);
    select(LLMProviderKind::openAI);
    hosted = std::get<HostedSectionPlan>(editor.plan().section);
    EXPECT_EQ(hosted.apiKeyNote, std::nullopt);
    EXPECT_EQ(editor.plan().configurationProblem, std::nullopt);
    EXPECT_EQ(credentials->entries.read("openAI"), "sk-typed");
}

}  // namespace
}  // namespace mirvel
