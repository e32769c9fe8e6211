/*
 * Drives the settings store against scripted in-memory stores and checks where each API key ends
 * up: in a credential entry, in the settings JSON, or nowhere but in memory. The two fixtures own
 * the preferences and the credentials, so building a second store over them acts as a restart of
 * the program. A test scripts failures or closes the gate, starts or changes a store, settles it,
 * and then looks at the entries, the JSON and the log. Credential calls are answered later than
 * the change that causes them, so results are read only after settling or after the store is
 * destroyed.
 */
#include "SettingsTestSupport.h"
#include "platform/simulated/RecordingLog.h"
#include "settings/LLMSettingsStorage.h"
#include "settings/MirvelSettingsStore.h"
#include "settings/PreferenceKeys.h"
#include "settings/SettingsBackend.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

namespace keys = preferenceKeys;
using namespace std::chrono_literals;

// Lets the credential store answer every call asked of it so far, the keys read at start too.
void settle(MirvelSettingsStore& store) { ASSERT_TRUE(store.finishPendingWrites(5s)); }

// Shares its preferences and credentials with each store it starts, so what one store wrote is
// what the next one finds. The log is shared too, and its entries add up over restarts.
struct Keyring {
    std::shared_ptr<InMemoryPreferencesStore> preferences = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<ScriptedCredentialStore> credentials = std::make_shared<ScriptedCredentialStore>();
    RecordingLog log;

    // Settles before returning, so the keys have been read, or have failed to be, when a test gets
    // the store. Failures meant for the start must be scripted before this call.
    std::unique_ptr<MirvelSettingsStore> start(const EnvironmentVariables& environment = {}) {
        auto store = std::make_unique<MirvelSettingsStore>(preferences, credentials, environment, true, log);
        settle(*store);
        return store;
    }
    void storeJson(std::string_view text) { preferences->setValue(keys::llmSettings, PreferenceData{std::string(text)}); }
    void storeSettings(const MirvelLLMSettings& settings) { storeJson(json::dump(settings.toJson())); }
    // Dereferences without checking, so settings must already be stored and must parse.
    json::Json storedJson() const { return *json::parse(preferences->data(keys::llmSettings)->bytes); }
    // Reads the entries beneath the scripted store, so names in failingReads do not hide anything
    // here and a test can still see what is stored.
    std::optional<std::string> entry(std::string_view name) const { return credentials->entries.read(name); }
    // Looks for these four literals only; a test that uses another key value and relies on this
    // check must add it here. Longer keys that contain one are covered, as "sk-newer" is by
    // "sk-new".
    bool logMentionsAKey() const {
        for (const auto& message : log.messages()) {
            for (const char* key : {"sk-one", "g-two", "sk-new", "sk-old"}) {
                if (message.find(key) != std::string::npos) return true;
            }
        }
        return false;
    }
};

// Leaves everything but the provider and its key at the defaults, so two results with the same key
// compare equal as whole settings.
MirvelLLMSettings openAISelected(std::string_view key) {
    MirvelLLMSettings settings;
    settings.selectProvider(LLMProviderKind::openAI);
    settings.openAI.apiKey = key;
    return settings;
}

// The record names are listed by hand: a further provider slot goes unchecked until it is added
// here.
void expectNoKeyInJson(const json::Json& stored) {
    for (const char* record : {"openAI", "gemini", "local", "api", "anthropic"}) {
        EXPECT_EQ(stored[record]["apiKey"], "") << record;
    }
}

// Whole settings are compared after the restart, so a key lost or altered on the way through the
// two stores fails the test even if its entry looks right.
TEST(APIKeyStorage, KeysLiveInTheCredentialStoreOnlyOneEntryPerSlot) {
    Keyring keyring;
    auto store = keyring.start();
    auto settings = openAISelected("sk-one");
    settings.gemini.apiKey = "g-two";
    // The surrounding spaces must survive: the key is stored exactly as given, without trimming.
    settings.api.apiKey = "  spaced  ";
    store->setLLM(settings);
    settle(*store);

    expectNoKeyInJson(keyring.storedJson());
    EXPECT_EQ(keyring.entry("openAI"), "sk-one");
    EXPECT_EQ(keyring.entry("gemini"), "g-two");
    EXPECT_EQ(keyring.entry("api"), "  spaced  ");
    // A slot whose key is empty gets no entry at all, rather than an entry with an empty value.
    EXPECT_FALSE(keyring.entry("anthropic"));

    const auto restarted = keyring.start();
    EXPECT_EQ(restarted->llm(), settings);
    // The loader joins the JSON and the entries by itself, without a settings store, and must
    // reach the same result.
    EXPECT_EQ(loadStoredLLMSettings(*keyring.preferences, *keyring.credentials), settings);

    // Emptying a key removes its entry and leaves the other slots' entries alone.
    store->updateLLM([](MirvelLLMSettings& llm) { llm.gemini.apiKey = ""; });
    settle(*store);
    EXPECT_FALSE(keyring.entry("gemini"));
    EXPECT_EQ(keyring.entry("openAI"), "sk-one");
}

TEST(APIKeyStorage, AnOrdinaryStartReadsTheKeysAndWritesNoEntry) {
    Keyring keyring;
    // The store is a temporary that is destroyed at the end of this statement, and its destruction
    // completes the write. Resetting the counter afterwards therefore leaves only the second start
    // to be counted.
    keyring.start()->setLLM(openAISelected("sk-one"));
    keyring.credentials->writeCount = 0;
    const auto store = keyring.start();
    EXPECT_EQ(store->llm().openAI.apiKey, Text("sk-one"));
    EXPECT_EQ(keyring.credentials->writeCount, 0);
}

// Two preview backends are made so that a key written through one can be shown to be absent from
// the other, in the entries as well as in the preferences.
TEST(APIKeyStorage, PreviewSettingsKeepTheirKeysInTheirOwnStore) {
    const auto first = SettingsBackend::preview();
    const auto second = SettingsBackend::preview();
    ASSERT_TRUE(std::dynamic_pointer_cast<InMemoryCredentialStore>(first.credentials));
    const auto firstSuite = std::dynamic_pointer_cast<InMemoryPreferencesStore>(first.preferences);
    const auto secondSuite = std::dynamic_pointer_cast<InMemoryPreferencesStore>(second.preferences);
    ASSERT_TRUE(firstSuite && secondSuite);
    EXPECT_TRUE(firstSuite->suiteName().starts_with("MirvelPreview-"));
    EXPECT_NE(firstSuite->suiteName(), secondSuite->suiteName());

    RecordingLog log;
    MirvelSettingsStore preview(first.preferences, first.credentials, {{"MIRVEL_API_KEY", "sk-env"}}, false, log);
    // The key in the environment passed above must not show up in these settings: they equal the
    // plain defaults.
    EXPECT_EQ(preview.llm(), MirvelLLMSettings{});
    preview.setLLM(openAISelected("sk-one"));
    settle(preview);
    EXPECT_EQ(first.credentials->read("openAI"), "sk-one");
    EXPECT_FALSE(second.credentials->read("openAI"));
    EXPECT_FALSE(second.preferences->value(keys::llmSettings));
}

// Three ways to have no usable settings: a provider name that is not known (the stored spelling is
// "preview", with a small letter), text that is not JSON, and nothing at all. Each falls back to
// the preview provider, while the keys still come from their entries.
TEST(APIKeyStorage, FallingBackFromUnreadableSettingsKeepsTheStoredKeys) {
    // The cast gives all three elements one type; a bare nullptr would stop the loop's list type
    // from being deduced.
    for (const char* stored : {R"({"selectedProvider":"Preview"})", "not json", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(stored ? stored : "nothing stored");
        Keyring keyring;
        keyring.credentials->entries.write("openAI", "sk-one");
        keyring.credentials->entries.write("gemini", "g-two");
        if (stored) keyring.storeJson(stored);

        const auto store = keyring.start();
        EXPECT_EQ(store->llm().selectedProvider, LLMProviderKind::preview);
        EXPECT_EQ(store->llm().openAI.apiKey, Text("sk-one"));
        EXPECT_EQ(keyring.entry("openAI"), "sk-one");
        EXPECT_EQ(keyring.entry("gemini"), "g-two");
        // In the case where nothing was stored this also relies on the start having written
        // settings, since storedJson needs some to parse.
        expectNoKeyInJson(keyring.storedJson());
    }
}

// Moving a key out of the JSON takes two steps, and blanking the JSON field must come second. If
// it came first, a refused write would lose the only copy.
TEST(APIKeyStorage, AKeyLeftInOldSettingsMovesOnlyOnceTheCredentialStoreTakesIt) {
    Keyring keyring;
    auto legacy = openAISelected("");
    legacy.gemini.apiKey = "g-two";
    keyring.storeSettings(legacy);
    keyring.credentials->failingWrites = {"gemini"};

    auto store = keyring.start();
    EXPECT_EQ(store->llm().gemini.apiKey, Text("g-two"));
    // The refused key stays in the JSON, is still in use, and costs one log entry that does not
    // quote it.
    EXPECT_EQ(keyring.storedJson()["gemini"]["apiKey"], "g-two");
    EXPECT_EQ(keyring.log.entries().size(), 1u);
    EXPECT_FALSE(keyring.logMentionsAKey());

    // Changing another slot rewrites the JSON. The rewrite must carry the unmoved Gemini key
    // along, while the new OpenAI key goes to its entry and stays out of the JSON.
    store->updateLLM([](MirvelLLMSettings& llm) { llm.openAI.apiKey = "sk-new"; });
    settle(*store);
    EXPECT_EQ(keyring.storedJson()["gemini"]["apiKey"], "g-two");
    EXPECT_EQ(keyring.storedJson()["openAI"]["apiKey"], "");
    EXPECT_EQ(keyring.entry("openAI"), "sk-new");

    keyring.credentials->failingWrites.clear();
    // The new store is started before the assignment destroys the old one; with the write now
    // accepted, this start finishes the move.
    store = keyring.start();
    EXPECT_EQ(keyring.entry("gemini"), "g-two");
    expectNoKeyInJson(keyring.storedJson());
    EXPECT_EQ(store->llm().gemini.apiKey, Text("g-two"));
    EXPECT_EQ(store->llm().openAI.apiKey, Text("sk-new"));
}

// Both places hold a key for the same slot: "sk-one" in the JSON and "sk-old" in the entry. The
// loader already prefers the JSON before any store has run, and the start then overwrites the
// entry and blanks the field.
TEST(APIKeyStorage, AKeyInOldSettingsWinsOverTheEntryAndReplacesIt) {
    Keyring keyring;
    keyring.credentials->entries.write("openAI", "sk-old");
    keyring.storeSettings(openAISelected("sk-one"));
    EXPECT_EQ(loadStoredLLMSettings(*keyring.preferences, *keyring.credentials)->openAI.apiKey, Text("sk-one"));

    const auto store = keyring.start();
    EXPECT_EQ(store->llm().openAI.apiKey, Text("sk-one"));
    EXPECT_EQ(keyring.entry("openAI"), "sk-one");
    expectNoKeyInJson(keyring.storedJson());
}

// A failed read looks like an empty key in the settings, but an empty key normally means that the
// entry is to be deleted. The store has to tell the two apart, or any change made while the
// keyring is locked would erase a good entry.
TEST(APIKeyStorage, ASlotThatCouldNotBeReadIsNeverWrittenBackEmpty) {
    Keyring keyring;
    keyring.start()->setLLM(openAISelected("sk-one"));
    keyring.credentials->failingReads = {"openAI"};

    auto store = keyring.start();
    EXPECT_EQ(store->llm().openAI.apiKey, Text(""));
    store->updateLLM([](MirvelLLMSettings& llm) { llm.gemini.apiKey = "g-two"; });
    // Replacing everything with defaults is the harder case, since it sets the unread key to empty
    // as well; the entry must still survive.
    store->setLLM(MirvelLLMSettings{});
    settle(*store);
    EXPECT_EQ(keyring.entry("openAI"), "sk-one");

    // A key that is typed counts as known even though reads still fail. It replaces the entry, and
    // from then on emptying it does delete the entry.
    store->updateLLM([](MirvelLLMSettings& llm) { llm.openAI.apiKey = "sk-new"; });
    settle(*store);
    EXPECT_EQ(keyring.entry("openAI"), "sk-new");
    store->updateLLM([](MirvelLLMSettings& llm) { llm.openAI.apiKey = ""; });
    settle(*store);
    EXPECT_FALSE(keyring.entry("openAI"));
    EXPECT_FALSE(keyring.logMentionsAKey());
}

TEST(APIKeyStorage, ARequestReportsAnUnreadableKeyOnlyWhenItsProviderNeedsIt) {
    Keyring keyring;
    keyring.start()->setLLM(openAISelected("sk-one"));
    keyring.credentials->failingReads = {"openAI"};
    // No settings store shares this record of refusals, so only the read itself decides whether
    // the loader throws.
    const auto loader = storedLLMSettingsLoader(keyring.preferences, keyring.credentials,
                                                std::make_shared<RefusedAPIKeys>());
    try {
        loader();
        // FAIL returns from the test instead of throwing, so the handler below does not catch it.
        FAIL() << "a locked keyring read as a missing key";
    } catch (const APIKeyStorageError& error) {
        EXPECT_EQ(error.message(), "The OpenAI API key could not be read: The keyring is locked.");
    }

    // With OpenAI selected, an unreadable Gemini key does not matter and the same loader succeeds.
    keyring.credentials->failingReads = {"gemini"};
    EXPECT_EQ(loader().openAI.apiKey, Text("sk-one"));

    // Valid JSON that is not an object loads as the defaults.
    keyring.storeJson("[]");
    EXPECT_EQ(loader(), MirvelLLMSettings{});
}

// A session without a keyring (a window manager started without one) refuses every key: the
// key typed is never shown or used as stored, neither by the settings nor by a request, and it
// is written again at the next change and when a keyring comes up.
TEST(APIKeyStorage, AKeyTheKeyringRefusesIsNeverTakenForAStoredOne) {
    Keyring keyring;
    keyring.credentials->entries.write("openAI", "sk-old");
    keyring.credentials->failingWrites = {"openAI"};
    keyring.credentials->refusal = "No keyring is available";
    auto store = keyring.start();
    // Sharing the store's record of refusals is what lets a request learn of the refused write.
    // The keyring alone would hand it "sk-old" without any error.
    const auto loader =
        storedLLMSettingsLoader(keyring.preferences, keyring.credentials, store->refusedAPIKeys());
    int problemChanges = 0;
    QObject::connect(store.get(), &MirvelSettingsStore::apiKeyProblemsChanged, [&] { ++problemChanges; });
    const std::string refused = "The OpenAI API key could not be stored: No keyring is available.";
    // Checks both sides of a refusal: the settings report the problem, and a request throws the
    // same message instead of using the older key.
    const auto expectRefused = [&] {
        const auto& problem = store->apiKeyProblem(ProviderSlot::openAI);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->message(), refused);
        EXPECT_EQ(problem->reason(), "No keyring is available");
        try {
            loader();
            ADD_FAILURE() << "a request used the key the keyring still holds";
        } catch (const APIKeyStorageError& error) {
            EXPECT_EQ(error.message(), refused);
        }
    };

    store->updateLLM([](MirvelLLMSettings& llm) {
        llm.selectProvider(LLMProviderKind::openAI);
        llm.openAI.apiKey = "sk-new";
    });
    settle(*store);
    expectRefused();
    EXPECT_EQ(problemChanges, 1);
    EXPECT_EQ(store->llm().openAI.apiKey, Text("sk-new")) << "what the user typed is kept";
    EXPECT_EQ(keyring.entry("openAI"), "sk-old");
    EXPECT_FALSE(store->apiKeyProblem(ProviderSlot::gemini));

    // Still no keyring: a change of another field tries the key again, and it is refused again.
    store->updateLLM([](MirvelLLMSettings& llm) { llm.openAI.model = "gpt-6-sol"; });
    settle(*store);
    expectRefused();

    // A keyring comes up: the key is written without any change.
    keyring.credentials->failingWrites.clear();
    keyring.credentials->appear();
    settle(*store);
    EXPECT_EQ(keyring.entry("openAI"), "sk-new");
    EXPECT_FALSE(store->apiKeyProblem(ProviderSlot::openAI));
    EXPECT_EQ(loader().openAI.apiKey, Text("sk-new"));
    // One change for the first refusal and one for its end. The second refusal in between had the
    // same reason and was not announced again.
    EXPECT_EQ(problemChanges, 2);

    // The next change after a refusal stores the key as well.
    keyring.credentials->failingWrites = {"openAI"};
    store->updateLLM([](MirvelLLMSettings& llm) { llm.openAI.apiKey = "sk-newer"; });
    settle(*store);
    expectRefused();
    keyring.credentials->failingWrites.clear();
    store->updateLLM([](MirvelLLMSettings& llm) { llm.openAI.organization = "org"; });
    settle(*store);
    EXPECT_EQ(keyring.entry("openAI"), "sk-newer");
    EXPECT_FALSE(store->apiKeyProblem(ProviderSlot::openAI));
    EXPECT_FALSE(keyring.logMentionsAKey());
}

// Started before the keyring: the keys it holds arrive once it comes up, and until then the
// settings say why they are missing.
TEST(APIKeyStorage, KeysThatCouldNotBeReadArriveWhenTheKeyringComesUp) {
    Keyring keyring;
    keyring.start()->setLLM(openAISelected("sk-one"));
    // Reads of all five slots fail at this start, as they would with no keyring there to answer.
    keyring.credentials->failingReads = {"openAI", "gemini", "local", "api", "anthropic"};

    const auto store = keyring.start();
    EXPECT_EQ(store->llm().openAI.apiKey, Text(""));
    ASSERT_TRUE(store->apiKeyProblem(ProviderSlot::openAI));
    EXPECT_EQ(store->apiKeyProblem(ProviderSlot::openAI)->message(),
              "The OpenAI API key could not be read: The keyring is locked.");
    int notifications = 0;
    // Connected after the start, so only the arrival of the keys is counted: one notification, not
    // one for each slot.
    QObject::connect(store.get(), &MirvelSettingsStore::llmChanged, [&] { ++notifications; });

    keyring.credentials->failingReads.clear();
    keyring.credentials->appear();
    settle(*store);
    EXPECT_EQ(store->llm().openAI.apiKey, Text("sk-one"));
    EXPECT_FALSE(store->apiKeyProblem(ProviderSlot::openAI));
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(keyring.entry("openAI"), "sk-one");
}

// A keyring that asks the user something holds each call for as long as the question is open:
// the settings must go on without waiting for it, and keep its order.
struct SlowKeyring {
    std::shared_ptr<InMemoryPreferencesStore> preferences = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<GatedCredentialStore> credentials = std::make_shared<GatedCredentialStore>();
    RecordingLog log;

    // Returns without settling, unlike Keyring's start: with the gate closed the reads cannot be
    // answered, and settling would run into its time limit.
    std::unique_ptr<MirvelSettingsStore> start() {
        return std::make_unique<MirvelSettingsStore>(preferences, credentials, EnvironmentVariables{}, false, log);
    }
    void type(MirvelSettingsStore& store, std::string_view key) {
        store.updateLLM([&](MirvelLLMSettings& llm) { llm.openAI.apiKey = key; });
    }
};

TEST(SlowKeyring, NeitherTheStartNorAKeyChangeWaitsForTheKeyring) {
    SlowKeyring keyring;
    keyring.credentials->entries.write("gemini", "g-two");
    keyring.credentials->entries.write("openAI", "sk-old");
    // Closed before the start, so that the first reads are held and the key below is typed while
    // they are still open.
    keyring.credentials->close();

    const auto store = keyring.start();
    int notifications = 0;
    QObject::connect(store.get(), &MirvelSettingsStore::llmChanged, [&] { ++notifications; });
    EXPECT_EQ(store->llm().gemini.apiKey, Text(""));
    keyring.type(*store, "sk-one");
    EXPECT_EQ(store->llm().openAI.apiKey, Text("sk-one"));
    EXPECT_EQ(keyring.credentials->entries.read("openAI"), "sk-old");

    keyring.credentials->open();
    settle(*store);
    // The stored keys arrived; the one typed meanwhile is kept, and stored after the read.
    EXPECT_EQ(store->llm().gemini.apiKey, Text("g-two"));
    EXPECT_EQ(store->llm().openAI.apiKey, Text("sk-one"));
    EXPECT_EQ(keyring.credentials->entries.read("openAI"), "sk-one");
    // One for the typed key and one for the stored keys arriving.
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(keyring.credentials->callsOnMainThread(), 0);
}

TEST(SlowKeyring, OfABurstOfKeyChangesTheNewestIsStoredLast) {
    SlowKeyring keyring;
    keyring.credentials->entries.write("openAI", "sk-old");
    const auto store = keyring.start();
    // Lets the reads of the start finish, so that the only call held after closing the gate is the
    // write of a typed key.
    settle(*store);

    // Typing and deleting back to the stored key: the write under way is followed by the newest
    // value, never by one typed in between.
    keyring.credentials->close();
    keyring.type(*store, "sk-old1");
    // The first write must be under way before more is typed. Otherwise it could be merged with
    // later values, and the list of writes below would differ from run to run.
    keyring.credentials->waitForHeldCalls(1);
    for (const char* typed : {"sk-old12", "sk-old123", "sk-old12", "sk-old1", "sk-old"}) keyring.type(*store, typed);
    keyring.credentials->open();
    settle(*store);
    EXPECT_EQ(keyring.credentials->entries.read("openAI"), "sk-old");

    keyring.credentials->close();
    for (const char* typed : {"s", "sk", "sk-", "sk-n", "sk-ne", "sk-new"}) {
        keyring.type(*store, typed);
        if (typed == std::string_view("s")) keyring.credentials->waitForHeldCalls(1);
    }
    keyring.credentials->open();
    settle(*store);
    EXPECT_EQ(keyring.credentials->entries.read("openAI"), "sk-new");
    // Twelve changes lead to four writes: in each burst the one already held, then the newest
    // value. "sk-old" has to be written although it equals the entry from before the burst,
    // because the held write puts "sk-old1" there first.
    EXPECT_EQ(keyring.credentials->writes(),
              (std::vector<std::optional<std::string>>{"sk-old1", "sk-old", "s", "sk-new"}));
    EXPECT_EQ(store->llm().openAI.apiKey, Text("sk-new"));
    EXPECT_EQ(keyring.credentials->callsOnMainThread(), 0);
}

TEST(SlowKeyring, AKeyLeftInOldSettingsStaysInTheJsonUntilTheKeyringHasIt) {
    SlowKeyring keyring;
    keyring.preferences->setValue(keys::llmSettings, PreferenceData{json::dump(openAISelected("sk-one").toJson())});
    keyring.credentials->close();
    const auto store = keyring.start();
    const auto storedKey = [&] {
        return (*json::parse(keyring.preferences->data(keys::llmSettings)->bytes))["openAI"]["apiKey"];
    };
    // Checked with the gate still closed: the keyring has not answered, so the JSON holds the only
    // copy.
    EXPECT_EQ(storedKey(), "sk-one");

    keyring.credentials->open();
    settle(*store);
    EXPECT_EQ(keyring.credentials->entries.read("openAI"), "sk-one");
    EXPECT_EQ(storedKey(), "");
    EXPECT_EQ(store->llm().openAI.apiKey, Text("sk-one"));
}

// A key typed just before quitting, while the keyring asks the user to unlock it: the end waits
// for the answer, and what is not stored by then is said in the log, never dropped silently.
TEST(SlowKeyring, TheEndWaitsForTheKeyringAndLogsAKeyItDidNotStore) {
    SlowKeyring keyring;
    auto store = keyring.start();
    settle(*store);
    keyring.credentials->close();
    keyring.type(*store, "sk-typed");
    keyring.credentials->waitForHeldCalls(1);

    // The held write cannot finish within 50 ms, so the wait runs out and the key is logged by its
    // provider's name, without its value.
    store->finishForExit(50ms);
    ASSERT_EQ(keyring.log.entries().size(), 1u);
    EXPECT_EQ(keyring.log.entries()[0].level, LogLevel::error);
    EXPECT_NE(keyring.log.entries()[0].message.find("The OpenAI API key was not stored"), std::string::npos)
        << keyring.log.entries()[0].message;
    EXPECT_EQ(keyring.log.entries()[0].message.find("sk-typed"), std::string::npos);

    // Answered after all, before the store went: stored, and nothing more to say.
    keyring.credentials->open();
    store.reset();
    EXPECT_EQ(keyring.credentials->entries.read("openAI"), "sk-typed");
    EXPECT_EQ(keyring.log.entries().size(), 1u);
}

// Typing is written when it pauses; what is still unwritten when Mirvel quits is written then.
TEST(APIKeyStorage, WhatTypingLeftUnwrittenIsWrittenAtTheEnd) {
    Keyring keyring;
    auto store = keyring.start();
    // Unlike updateLLM, editLLM leaves the change unwritten for now. Settling does not force it
    // out either: the entry is absent and the JSON still names the preview provider.
    store->editLLM([](MirvelLLMSettings& llm) {
        llm.selectProvider(LLMProviderKind::openAI);
        llm.openAI.apiKey = "sk-one";
    });
    settle(*store);
    EXPECT_FALSE(keyring.entry("openAI"));
    EXPECT_EQ(keyring.storedJson()["selectedProvider"], "preview");

    // Destroying the store writes both halves of the pending edit, the key to its entry and the
    // provider to the JSON.
    store.reset();
    EXPECT_EQ(keyring.entry("openAI"), "sk-one");
    EXPECT_EQ(keyring.storedJson()["selectedProvider"], "openAI");
}

TEST(APIKeyStorage, AKeyRefusedAsMirvelQuitsIsLogged) {
    Keyring keyring;
    auto store = keyring.start();
    // Set after the start and not followed by settling, so the refusal is met while the store is
    // being destroyed and must still reach the log.
    keyring.credentials->failingWrites = {"openAI"};
    store->updateLLM([](MirvelLLMSettings& llm) { llm.openAI.apiKey = "sk-new"; });
    store.reset();
    ASSERT_EQ(keyring.log.entries().size(), 1u);
    EXPECT_EQ(keyring.log.entries()[0].level, LogLevel::error);
    EXPECT_EQ(keyring.log.entries()[0].message, "The OpenAI API key could not be stored: The keyring refused the entry.");
    EXPECT_FALSE(keyring.logMentionsAKey());
}

}  // namespace
}  // namespace mirvel
