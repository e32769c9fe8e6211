/*
 * Checks that prompt options are built from two stored preferences, a switch and a language. The
 * provider function is made once from a shared store and reads it again at each call, so a change
 * made later shows without a new provider. The table covers the stored values, the end of the test
 * the later change.
 */
#include "platform/InMemoryPreferencesStore.h"
#include "settings/PreferenceKeys.h"
#include "settings/PromptOptionsFromPreferences.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

namespace keys = preferenceKeys;

TEST(PromptOptionsFromPreferences, ReadsTheStoredSwitchAndLanguageAtEveryCall) {
    struct Case {
        const char* name;
        // An empty optional means that nothing is written under the key.
        std::optional<PreferenceValue> translation;
        std::optional<PreferenceValue> language;
        AssistancePromptOptions expected;
    };
    // Each preference falls back on its own: a switch stored as text reads as off while the
    // language beside it still counts. "Korean" is a display name and not the stored "korean", so
    // it gives the default.
    const std::vector<Case> cases{
        {"nothing stored", std::nullopt, std::nullopt, AssistancePromptOptions::defaults()},
        {"both stored", true, std::string("korean"), {true, "Korean"}},
        {"a switch stored as text", std::string("true"), std::string("german"), {false, "German"}},
        {"a language that names none", false, std::string("Korean"), {false, "Chinese (Simplified)"}},
        {"a language stored as data", true, PreferenceData{"japanese"}, {true, "Chinese (Simplified)"}},
        {"traditional Chinese", true, std::string("chineseTraditional"), {true, "Chinese (Traditional)"}},
    };
    for (const auto& testCase : cases) {
        auto preferences = std::make_shared<InMemoryPreferencesStore>();
        if (testCase.translation) preferences->setValue(keys::insertsReadingTranslation, *testCase.translation);
        if (testCase.language) preferences->setValue(keys::readingTranslationTargetLanguage, *testCase.language);
        const auto provider = promptOptionsProvider(preferences);
        EXPECT_EQ(provider(), testCase.expected) << testCase.name;
    }

    auto preferences = std::make_shared<InMemoryPreferencesStore>();
    // Made while the store is empty. A provider that read the values on creation would still say
    // false at the last check.
    const auto provider = promptOptionsProvider(preferences);
    EXPECT_FALSE(provider().includesReadingTranslation);
    preferences->setValue(keys::insertsReadingTranslation, true);
    EXPECT_TRUE(provider().includesReadingTranslation);
}

}  // namespace
}  // namespace mirvel
