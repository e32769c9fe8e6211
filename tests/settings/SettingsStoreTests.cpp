#include "SettingsTestSupport.h"
#include "platform/simulated/RecordingLog.h"
#include "settings/MirvelSettingsStore.h"
#include "settings/PreferenceKeys.h"

#include <gtest/gtest.h>

#include <functional>

namespace mirvel {
namespace {

namespace keys = preferenceKeys;

// Does not check the text, so it can also build the broken values that the tests of unreadable
// settings need.
PreferenceData jsonData(std::string_view text) { return PreferenceData{std::string(text)}; }

// Shows the raw JSON, without the keys held in the credential store. Empty both when the key holds
// no data and when its bytes do not parse.
std::optional<json::Json> storedJson(const PreferencesStore& preferences, std::string_view key) {
    const auto data = preferences.data(key);
    if (!data) return std::nullopt;
    return json::parse(data->bytes);
}

// The key is empty on purpose: a start then has nothing to move to the credential store and no
// reason to write the settings again.
MirvelLLMSettings apiSelected() {
    MirvelLLMSettings settings;
    settings.api = {.endpoint = "https://llm.example.org/v1", .model = "m", .apiKey = "", .organization = ""};
    settings.selectProvider(LLMProviderKind::api);
    return settings;
}

// Has to differ from the default shortcut. Otherwise assigning it would be no change, and the test
// that expects a signal would fail.
ShortcutDescriptor hotKey() {
    return {.kind = ShortcutDescriptorKind::hotKey, .keyCode = 37, .modifierFlagsRawValue = 1u << 20};
}

// Holds the stores outside the settings store, so calling start a second time acts as a restart on
// the same saved values.
struct Harness {
    std::shared_ptr<CountingPreferencesStore> preferences = std::make_shared<CountingPreferencesStore>();
    std::shared_ptr<ScriptedCredentialStore> credentials = std::make_shared<ScriptedCredentialStore>();
    // Not cleared by start, so the entries of several starts add up.
    RecordingLog log;

    std::unique_ptr<MirvelSettingsStore> start(const EnvironmentVariables& environment = {}, bool seed = true) {
        // The counters are cleared before the store is built, because the constructor already
        // causes writes. What they hold afterwards belongs to this start alone; the stored values
        // stay.
        preferences->forgetWrites();
        credentials->writeCount = 0;
        auto store = std::make_unique<MirvelSettingsStore>(preferences, credentials, environment, seed, log);
        // Waits, so that the caller can check the written keys straight away. It is EXPECT and not
        // ASSERT because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(store->finishPendingWrites(std::chrono::seconds(5)));
        return store;
    }
};

TEST(MirvelSettingsStoreStart, LoadsFallsBackAndWritesOnlyWhatNeedsWriting) {
    struct Case {
        const char* name;
        // Fills the store behind the counting one before the start.
        std::function<void(InMemoryPreferencesStore&)> stored;
        EnvironmentVariables environment;
        bool seed;
        // Exactly the keys this start may write. An empty set means that it must leave the
        // preferences alone.
        std::set<std::string> written;
        std::function<void(const MirvelSettingsStore&, const PreferencesStore&)> check;
    };
    const auto nothing = [](InMemoryPreferencesStore&) {};
    // A complete and readable set of values. Cases that begin with it spoil or change one thing,
    // so any write they cause can be traced to that.
    const auto ordinary = [](InMemoryPreferencesStore& stored) {
        stored.setValue(keys::shortcut, jsonData(json::dump(hotKey().toJson())));
        stored.setValue(keys::llmSettings, jsonData(json::dump(apiSelected().toJson())));
    };
    const std::vector<Case> cases{
        {"empty store", nothing, {}, true, {"mirvel.shortcut", "mirvel.llmSettings"},
         [](const MirvelSettingsStore& store, const PreferencesStore& preferences) {
             EXPECT_EQ(store.shortcut(), ShortcutDescriptor::defaultShortcut());
             EXPECT_EQ(MirvelSettingsStore::loadStoredShortcut(preferences), ShortcutDescriptor::defaultShortcut());
             EXPECT_EQ(store.llm(), MirvelLLMSettings{});
             EXPECT_EQ(readStoredLLMSettingsJson(preferences), MirvelLLMSettings{});
             EXPECT_FALSE(store.hasCompletedOnboarding());
             EXPECT_FALSE(store.insertsReadingTranslation());
             EXPECT_EQ(store.readingTranslationTargetLanguage(), ReadingTranslationTargetLanguage::chineseSimplified);
             EXPECT_FALSE(store.keepsAssistOpenAfterFocusLoss());
             // The shortcut and the model settings are written at the first start even when they
             // equal the defaults. These four get no entry until they are set; their defaults come
             // from reading a missing key.
             for (const auto key : {keys::onboardingCompleted, keys::insertsReadingTranslation,
                                    keys::readingTranslationTargetLanguage, keys::keepsAssistOpenAfterFocusLoss}) {
                 EXPECT_FALSE(preferences.value(key)) << key;
             }
         }},
        {"seeded from an OpenAI key", nothing, {{"MIRVEL_API_KEY", "sk-seeded"}}, true,
         {"mirvel.shortcut", "mirvel.llmSettings"},
         [](const MirvelSettingsStore& store, const PreferencesStore& preferences) {
             EXPECT_EQ(store.llm().selectedProvider, LLMProviderKind::openAI);
             EXPECT_EQ(store.llm().openAI.apiKey, Text("sk-seeded"));
             // Looks at the raw JSON, because the settings in memory do contain the key. The
             // provider must be stored, the key must not.
             const auto stored = storedJson(preferences, keys::llmSettings);
             ASSERT_TRUE(stored);
             EXPECT_EQ((*stored)["selectedProvider"], "openAI");
             EXPECT_EQ((*stored)["openAI"]["apiKey"], "");
         }},
        {"seeding off ignores the environment", nothing, {{"MIRVEL_API_KEY", "sk-seeded"}}, false,
         {"mirvel.shortcut", "mirvel.llmSettings"},
         [](const MirvelSettingsStore& store, const PreferencesStore& preferences) {
             EXPECT_EQ(store.llm(), MirvelLLMSettings{});
             EXPECT_EQ(readStoredLLMSettingsJson(preferences), MirvelLLMSettings{});
         }},
        {"typed reads", [ordinary](InMemoryPreferencesStore& stored) {
             ordinary(stored);
             // Neither the text "true" nor data holding true is a boolean, so both switches read
             // as off. The third one is a real boolean and reads as on. None of them is corrected
             // in the store.
             stored.setValue(keys::onboardingCompleted, std::string("true"));
             stored.setValue(keys::insertsReadingTranslation, jsonData("true"));
             stored.setValue(keys::keepsAssistOpenAfterFocusLoss, true);
             stored.setValue(keys::readingTranslationTargetLanguage, std::string("korean"));
         }, {}, true, {},
         [](const MirvelSettingsStore& store, const PreferencesStore&) {
             EXPECT_FALSE(store.hasCompletedOnboarding());
             EXPECT_FALSE(store.insertsReadingTranslation());
             EXPECT_TRUE(store.keepsAssistOpenAfterFocusLoss());
             EXPECT_EQ(store.readingTranslationTargetLanguage(), ReadingTranslationTargetLanguage::korean);
         }},
        {"a language that names none reads as the default and is not rewritten",
         [ordinary](InMemoryPreferencesStore& stored) {
             ordinary(stored);
             stored.setValue(keys::readingTranslationTargetLanguage, std::string("Korean"));
         }, {}, true, {},
         [](const MirvelSettingsStore& store, const PreferencesStore& preferences) {
             // The fallback applies in memory only, and the text that was not understood stays in
             // the store.
             EXPECT_EQ(store.readingTranslationTargetLanguage(), ReadingTranslationTargetLanguage::chineseSimplified);
             EXPECT_EQ(preferences.text(keys::readingTranslationTargetLanguage), "Korean");
         }},
        {"an ordinary start", ordinary, {{"MIRVEL_API_KEY", "sk-ignored"}}, true, {},
         [](const MirvelSettingsStore& store, const PreferencesStore&) {
             // Stored settings win over the environment: had "sk-ignored" been used, OpenAI would
             // be selected.
             EXPECT_EQ(store.shortcut(), hotKey());
             EXPECT_EQ(store.llm(), apiSelected());
         }},
        {"an undecodable shortcut", [ordinary](InMemoryPreferencesStore& stored) {
             ordinary(stored);
             // Valid JSON with a kind that is not known. The default replaces it in the store,
             // while the readable model settings are not written again.
             stored.setValue(keys::shortcut, jsonData(R"({"kind":"tripleTap"})"));
         }, {}, true, {"mirvel.shortcut"},
         [](const MirvelSettingsStore& store, const PreferencesStore& preferences) {
             EXPECT_EQ(store.shortcut(), ShortcutDescriptor::defaultShortcut());
             EXPECT_EQ(MirvelSettingsStore::loadStoredShortcut(preferences), ShortcutDescriptor::defaultShortcut());
         }},
        {"a shortcut stored as text", [ordinary](InMemoryPreferencesStore& stored) {
             ordinary(stored);
             // The same JSON would decode if it were stored as data. As text it has the wrong type
             // and is replaced by the default.
             stored.setValue(keys::shortcut, json::dump(hotKey().toJson()));
         }, {}, true, {"mirvel.shortcut"},
         [](const MirvelSettingsStore& store, const PreferencesStore&) {
             EXPECT_EQ(store.shortcut(), ShortcutDescriptor::defaultShortcut());
         }},
        {"a local selection is normalised and written back", [ordinary](InMemoryPreferencesStore& stored) {
             ordinary(stored);
             MirvelLLMSettings local = apiSelected();
             // The local record was never edited, so it still holds its defaults. Normalising
             // copies it over api, and the endpoint set by apiSelected is replaced, as the check
             // below expects.
             local.selectProvider(LLMProviderKind::local);
             stored.setValue(keys::llmSettings, jsonData(json::dump(local.toJson())));
         }, {}, true, {"mirvel.llmSettings"},
         [](const MirvelSettingsStore& store, const PreferencesStore& preferences) {
             EXPECT_EQ(store.llm().selectedProvider, LLMProviderKind::api);
             EXPECT_EQ(store.llm().api, OpenAICompatibleEndpointSettings::localDefault());
             EXPECT_EQ(readStoredLLMSettingsJson(preferences), store.llm());
         }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Harness harness;
        testCase.stored(harness.preferences->values);
        const auto store = harness.start(testCase.environment, testCase.seed);
        // Compares whole sets, so a needless write fails as surely as a missing one.
        EXPECT_EQ(harness.preferences->writtenKeys(), testCase.written);
        testCase.check(*store, *harness.preferences);
        // None of these starts logs anything, not even those that replace a shortcut. Unreadable
        // model settings are different, as the next test shows.
        EXPECT_TRUE(harness.log.entries().empty());
    }
}

// What a start cannot read is kept aside before anything is written over it, and logged; a
// value read in part keeps everything but the values this version does not know.
TEST(MirvelSettingsStoreStart, KeepsWhatItCannotReadAsideBeforeWritingOverIt) {
    // Contains two values that cannot be read, the provider and the model 7, and a key in the
    // clear that has to be moved to the credential store.
    const std::string partlyReadable =
        R"({"selectedProvider":"mistralCloud","api":{"endpoint":"https://llm.example.org/v1","model":"m",)"
        R"("apiKey":"","organization":""},"openAI":{"apiKey":"sk-clear","model":7,"organization":"org"}})";
    struct Case {
        const char* name;
        PreferenceValue stored;
        // What is kept aside: the stored value, without a key it carries in the clear.
        std::string keptAside;
        // Seeded and written at once, or kept as read without a write at start.
        bool seededAndWritten;
        std::string logged;
    };
    // In the first three cases nothing can be used, so the start seeds from the environment as if
    // the store were empty. The last can be read in part, so what is readable is kept and no
    // seeding takes place.
    const std::vector<Case> cases{
        {"not JSON", jsonData("{not json"), "{not json", true, "could not be read"},
        {"JSON of another shape", jsonData("[1]"), "[1]", true, "could not be read"},
        {"a text where data belongs", std::string(R"({"selectedProvider":"api"})"), R"({"selectedProvider":"api"})", true,
         "could not be read"},
        {"values this version does not know", jsonData(partlyReadable),
         R"({"api":{"apiKey":"","endpoint":"https://llm.example.org/v1","model":"m","organization":""},)"
         R"("openAI":{"apiKey":"","model":7,"organization":"org"},"selectedProvider":"mistralCloud"})",
         false, "(selectedProvider, openAI.model)"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Harness harness;
        harness.preferences->values.setValue(keys::shortcut, jsonData(json::dump(hotKey().toJson())));
        harness.preferences->values.setValue(keys::llmSettings, testCase.stored);
        // The key is given in the last case too, where it must have no effect.
        const auto store = harness.start({{"MIRVEL_API_KEY", "sk-seeded"}});

        // For the first three this is the stored text, character by character. For the last it is
        // JSON written anew: the members come in alphabetical order and the OpenAI key is blank,
        // while "mistralCloud" and 7 are still there.
        EXPECT_EQ(harness.preferences->values.keptAside(keys::llmSettings), testCase.keptAside);
        // One entry per start, even where two values were unreadable: both are named in the same
        // message.
        ASSERT_EQ(harness.log.entries().size(), 1u);
        EXPECT_EQ(harness.log.entries()[0].level, LogLevel::error);
        EXPECT_NE(harness.log.entries()[0].message.find(testCase.logged), std::string::npos)
            << harness.log.entries()[0].message;
        EXPECT_NE(harness.log.entries()[0].message.find("mirvel.llmSettings.unreadable"), std::string::npos);
        // Both keys used here, "sk-seeded" and "sk-clear", begin this way, so one search covers
        // them.
        EXPECT_EQ(harness.log.entries()[0].message.find("sk-"), std::string::npos) << "a key reached the log";
        if (testCase.seededAndWritten) {
            EXPECT_EQ(store->llm().selectedProvider, LLMProviderKind::openAI);
            // Joins the stored JSON with the credential store, so equality also proves that the
            // seeded key was saved.
            EXPECT_EQ(loadStoredLLMSettings(*harness.preferences, *harness.credentials), store->llm());
            continue;
        }
        // The unknown provider becomes the default. Seeding would have made it openAI.
        EXPECT_EQ(store->llm().selectedProvider, LLMProviderKind::preview);
        EXPECT_EQ(store->llm().api.endpoint, Text("https://llm.example.org/v1"));
        EXPECT_EQ(store->llm().openAI.model, OpenAIProviderSettings().model);
        EXPECT_EQ(store->llm().openAI.organization, Text("org"));
        // The key is still usable in memory, but its stored place changes: the next checks find it
        // in the credential store and blank in the JSON.
        EXPECT_EQ(store->llm().openAI.apiKey, Text("sk-clear"));
        EXPECT_EQ(harness.credentials->entries.read("openAI"), "sk-clear");
        // Written once the key was in the keyring, without it: the copy aside stays as it was.
        EXPECT_EQ(readStoredLLMSettingsJson(*harness.preferences)->openAI.apiKey, Text(""));
        // Checked again because the settings have been written since. That write must not replace
        // the copy with the reduced settings.
        EXPECT_EQ(harness.preferences->values.keptAside(keys::llmSettings), testCase.keptAside);
    }
}

// Nothing is written over a value that could not be kept aside either, until the user changes a
// setting.
TEST(MirvelSettingsStoreStart, DoesNotWriteOverAValueItCouldNotKeepAside) {
    auto preferences = std::make_shared<FailingPreferencesStore>();
    // Put into the inner store directly, as writes through the failing store do not succeed.
    preferences->values.setValue(keys::llmSettings, jsonData("{not json"));
    RecordingLog log;
    MirvelSettingsStore store(preferences, std::make_shared<InMemoryCredentialStore>(), {}, false, log);
    EXPECT_EQ(preferences->values.data(keys::llmSettings), jsonData("{not json"));
    // The message has to say that the value was left in place. at(0) throws if nothing was logged,
    // which fails the test as well.
    EXPECT_NE(log.entries().at(0).message.find("not written over"), std::string::npos) << log.entries().at(0).message;
}

TEST(MirvelSettingsStore, AssignmentWritesThroughAndNotifiesOnlyOnRealChange) {
    Harness harness;
    const auto store = harness.start();
    int notifications = 0;
    const auto count = [&] { ++notifications; };
    // The six signals share one type, which is what lets them stand in one list. They also share
    // one counter, so a count of 1 below means that no second signal was raised alongside the
    // expected one.
    for (const auto signal : {&MirvelSettingsStore::shortcutChanged, &MirvelSettingsStore::llmChanged,
                              &MirvelSettingsStore::hasCompletedOnboardingChanged,
                              &MirvelSettingsStore::insertsReadingTranslationChanged,
                              &MirvelSettingsStore::readingTranslationTargetLanguageChanged,
                              &MirvelSettingsStore::keepsAssistOpenAfterFocusLossChanged}) {
        QObject::connect(store.get(), signal, count);
    }
    struct Case {
        const char* name;
        std::string_view key;
        // Assigns the value the store already has. For the switches that is false and for the
        // language chineseSimplified, since this start began with nothing stored.
        std::function<void()> assignCurrent;
        std::function<void()> assignOther;
    };
    const std::vector<Case> cases{
        {"shortcut", keys::shortcut, [&] { store->setShortcut(store->shortcut()); },
         [&] { store->setShortcut(hotKey()); }},
        {"llm", keys::llmSettings, [&] { store->setLLM(store->llm()); }, [&] { store->setLLM(apiSelected()); }},
        {"onboarding", keys::onboardingCompleted, [&] { store->setHasCompletedOnboarding(false); },
         [&] { store->setHasCompletedOnboarding(true); }},
        {"translation", keys::insertsReadingTranslation, [&] { store->setInsertsReadingTranslation(false); },
         [&] { store->setInsertsReadingTranslation(true); }},
        {"language", keys::readingTranslationTargetLanguage,
         [&] { store->setReadingTranslationTargetLanguage(ReadingTranslationTargetLanguage::chineseSimplified); },
         [&] { store->setReadingTranslationTargetLanguage(ReadingTranslationTargetLanguage::french); }},
        {"keep open", keys::keepsAssistOpenAfterFocusLoss, [&] { store->setKeepsAssistOpenAfterFocusLoss(false); },
         [&] { store->setKeepsAssistOpenAfterFocusLoss(true); }},
    };
    // The writes are made in the background: each count waits for them.
    const auto writesOf = [&](std::string_view key) {
        // Must wait before counting, or a write still in the queue would be missed and counted
        // against the next step.
        EXPECT_TRUE(store->finishPendingWrites(std::chrono::seconds(5)));
        return harness.preferences->writeCount(key);
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        notifications = 0;
        // For onboarding, which the start does not write, the counts go 0, 1, 2: assigning the
        // same value writes again without a signal, and a new value does both.
        const int writesBefore = writesOf(testCase.key);
        testCase.assignCurrent();
        EXPECT_EQ(notifications, 0);
        EXPECT_EQ(writesOf(testCase.key), writesBefore + 1);
        testCase.assignOther();
        // Checked before waiting for any write, so the signal must come from within the setter.
        EXPECT_EQ(notifications, 1);
        EXPECT_EQ(writesOf(testCase.key), writesBefore + 2);
    }

    EXPECT_EQ(MirvelSettingsStore::loadStoredShortcut(*harness.preferences), hotKey());
    EXPECT_EQ(readStoredLLMSettingsJson(*harness.preferences), apiSelected());
    EXPECT_EQ(harness.preferences->boolean(keys::onboardingCompleted), true);
    EXPECT_EQ(harness.preferences->text(keys::readingTranslationTargetLanguage), "french");

    // A second store on the same preferences, as after a restart. It must find every change made
    // above and, as everything is readable, write nothing.
    const auto restarted = harness.start();
    EXPECT_EQ(restarted->shortcut(), hotKey());
    EXPECT_EQ(restarted->llm(), apiSelected());
    EXPECT_TRUE(restarted->insertsReadingTranslation());
    EXPECT_EQ(restarted->readingTranslationTargetLanguage(), ReadingTranslationTargetLanguage::french);
    EXPECT_TRUE(restarted->keepsAssistOpenAfterFocusLoss());
    EXPECT_TRUE(harness.preferences->writtenKeys().empty());
}

TEST(MirvelSettingsStore, AnInPlaceChangeAlwaysNotifiesAndWrites) {
    Harness harness;
    const auto store = harness.start();
    int notifications = 0;
    QObject::connect(store.get(), &MirvelSettingsStore::llmChanged, [&] { ++notifications; });
    // The start has already waited for its writes, so this number is settled.
    const int writesBefore = harness.preferences->writeCount(keys::llmSettings);

    // Preview is selected already, so nothing really changes. The signal and the write come all
    // the same: unlike setLLM, updateLLM does not compare the result with the old value.
    store->updateLLM([](MirvelLLMSettings& settings) { settings.selectProvider(LLMProviderKind::preview); });
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(store->finishPendingWrites(std::chrono::seconds(5)));
    EXPECT_EQ(harness.preferences->writeCount(keys::llmSettings), writesBefore + 1);

    store->updateLLM([](MirvelLLMSettings& settings) { settings.selectProvider(LLMProviderKind::local); });
    EXPECT_EQ(notifications, 2);
    // A local selection is kept as it is here. Turning it into api happens at a start, so the
    // stored JSON names local until then.
    EXPECT_EQ(store->llm().lastCustomAPIProvider, LLMProviderKind::local);
    EXPECT_TRUE(store->finishPendingWrites(std::chrono::seconds(5)));
    EXPECT_EQ(readStoredLLMSettingsJson(*harness.preferences), store->llm());
}

TEST(MirvelSettingsStore, AChangeNeverWaitsForTheFileSystem) {
    auto preferences = std::make_shared<GatedPreferencesStore>();
    RecordingLog log;
    MirvelSettingsStore store(preferences, std::make_shared<InMemoryCredentialStore>(), {}, false, log);
    // From here on writes are held back, so the two setters below have to return without their
    // values having been saved.
    preferences->gate.close();
    store.setInsertsReadingTranslation(true);
    store.updateLLM([](MirvelLLMSettings& settings) { settings.selectProvider(LLMProviderKind::gemini); });
    // Read while the gate is still closed, so the answer comes from memory.
    EXPECT_TRUE(store.insertsReadingTranslation());

    // Has to come before the wait, since the held writes cannot finish while the gate is closed.
    preferences->gate.open();
    ASSERT_TRUE(store.finishPendingWrites(std::chrono::seconds(5)));
    EXPECT_EQ(preferences->values.boolean(keys::insertsReadingTranslation), true);
    // Reads the inner store, so this check does not pass through the gate and disturb the count
    // that follows.
    EXPECT_EQ(readStoredLLMSettingsJson(preferences->values)->selectedProvider, LLMProviderKind::gemini);
    // The saving was done on another thread, and the main thread never went through the gate.
    EXPECT_EQ(preferences->gate.callsOnMainThread(), 0);
}

TEST(MirvelSettingsStore, WriteFailuresAreLoggedAndTheValuesStillHold) {
    auto preferences = std::make_shared<FailingPreferencesStore>();
    RecordingLog log;
    // The constructor must not throw although its writes fail.
    MirvelSettingsStore store(preferences, std::make_shared<InMemoryCredentialStore>(), {}, false, log);
    EXPECT_TRUE(store.finishPendingWrites(std::chrono::seconds(5)));
    // An empty store causes two writes at start, the shortcut and the model settings, and each
    // failure is logged once.
    EXPECT_EQ(log.entries().size(), 2u);
    for (const auto& entry : log.entries()) {
        EXPECT_EQ(entry.level, LogLevel::error);
        EXPECT_EQ(entry.category, "AppLifecycle");
        EXPECT_NE(entry.message.find("No space left on device"), std::string::npos);
    }
    store.setInsertsReadingTranslation(true);
    EXPECT_TRUE(store.insertsReadingTranslation());
    EXPECT_TRUE(store.finishPendingWrites(std::chrono::seconds(5)));
    // Two from the start and one for this change. The earlier failures are not logged a second
    // time when a later write fails.
    EXPECT_EQ(log.entries().size(), 3u);
}

}  // namespace
}  // namespace mirvel
