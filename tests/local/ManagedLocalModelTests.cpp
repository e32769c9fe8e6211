/*
 * Pins the fixed facts of the managed local models: their names, repositories, defaults, cache
 * location and generation settings. The table test walks the enum and its expected rows side by
 * side, and the later tests check parsing, status comparison and environment lookup on their own.
 * Nothing here downloads or loads a model. The cache test changes environment variables of the
 * whole process, so its result depends on clearing them before each lookup.
 */
#include "local/GenerationParameters.h"
#include "local/ManagedLocalDefaults.h"
#include "local/ManagedLocalModel.h"
#include "local/ManagedLocalStatus.h"
#include "local/ModelHubCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace mirvel {
namespace {

TEST(ManagedLocalModel, TableOfModels) {
    struct Row {
        ManagedLocalModel model;
        std::string_view rawValue, displayName, repositoryID;
        bool endsOnTurnToken;
    };
    const std::vector<Row> rows{
        {ManagedLocalModel::gemma4_E4B, "gemma4_E4B", "Gemma 4 E4B", "mlx-community/gemma-4-e4b-it-4bit", true},
        {ManagedLocalModel::gemma4_26BA4B, "gemma4_26BA4B", "Gemma 4 26B-A4B", "mlx-community/gemma-4-26b-a4b-it-4bit", true},
        {ManagedLocalModel::qwen3_5_2B, "qwen3_5_2B", "Qwen3.5-2B", "mlx-community/Qwen3.5-2B-4bit", false},
        {ManagedLocalModel::qwen3_6_27B, "qwen3_6_27B", "Qwen3.6-27B", "mlx-community/Qwen3.6-27B-4bit", false},
        {ManagedLocalModel::qwen3_8_27B, "qwen3_8_27B", "Qwen3.8-27B", "mlx-community/Qwen3.8-27B-4bit", false},
    };
    // A new enum case without a row fails here. The assertion also ends the test before the loop
    // could index past the shorter of the two lists.
    ASSERT_EQ(EnumNames<ManagedLocalModel>::cases.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        // Rows are matched by position, so they must stand in the same order as the enum's cases.
        EXPECT_EQ(EnumNames<ManagedLocalModel>::cases[i].first, row.model);
        EXPECT_EQ(enumName(row.model), row.rawValue);
        EXPECT_EQ(enumFromName<ManagedLocalModel>(row.rawValue), row.model);
        EXPECT_EQ(displayName(row.model), row.displayName);
        const auto config = configuration(row.model);
        EXPECT_EQ(config.repositoryID, row.repositoryID);
        EXPECT_EQ(config.revision, "main");
        // Models without the flag must have an empty list, not merely lack this token.
        EXPECT_EQ(config.extraEndOfSequenceTokens,
                  row.endsOnTurnToken ? std::vector<std::string>{"<end_of_turn>"} : std::vector<std::string>{});
        EXPECT_TRUE(HubRepositoryID::parse(config.repositoryID));
    }
    // Lookup by name is case-sensitive: only the capital G differs from a valid name.
    EXPECT_FALSE(enumFromName<ManagedLocalModel>("Gemma4_E4B"));
}

TEST(ManagedLocalDefaults, TheDefaultModelInTheStandardCache) {
    EXPECT_EQ(ManagedLocalDefaults::model, ManagedLocalModel::gemma4_E4B);
    EXPECT_EQ(ManagedLocalDefaults::displayName(), "Gemma 4 E4B");
    EXPECT_EQ(ManagedLocalDefaults::configuration(), configuration(ManagedLocalModel::gemma4_E4B));
    EXPECT_EQ(ManagedLocalDefaults::repositoryID(), "mlx-community/gemma-4-e4b-it-4bit");
    EXPECT_EQ(ManagedLocalDefaults::revision(), "main");
    EXPECT_EQ(ManagedLocalDefaults::repository(), (HubRepositoryID{"mlx-community", "gemma-4-e4b-it-4bit"}));
    EXPECT_EQ(ManagedLocalDefaults::cacheDirectory(), ModelHubCache::standard().root());
    // Compares addresses, not values: both calls must return a reference to the same path object.
    EXPECT_EQ(&ManagedLocalDefaults::cacheDirectory(), &ManagedLocalDefaults::cacheDirectory()) << "computed once";
}

TEST(ManagedLocalModel, RepositoryIdentifiersParseOnlyAsNamespaceAndName) {
    EXPECT_EQ(HubRepositoryID::parse("mlx-community/Qwen3.5-2B-4bit"),
              (HubRepositoryID{"mlx-community", "Qwen3.5-2B-4bit"}));
    // The refused forms are a missing slash ("", "name"), an empty half ("/name", "ns/"), a second
    // slash ("a/b/c") and a ".." in either half.
    for (const char* bad : {"", "name", "/name", "ns/", "a/b/c", "../x", "ns/.."}) {
        EXPECT_FALSE(HubRepositoryID::parse(bad)) << bad;
    }
}

TEST(ManagedLocalModel, StatusEquality) {
    // The defaults let each expectation below vary one part at a time: the state, the repository
    // or the root.
    const auto status = [](ManagedLocalStatus::State state, std::string repository = "r", std::string root = "/c") {
        return ManagedLocalStatus{std::move(state), std::move(repository), std::move(root)};
    };
    using S = ManagedLocalStatus;
    EXPECT_EQ(status(S::Downloading{}), status(S::Downloading{}));
    // Progress that is not given differs from progress of zero.
    EXPECT_NE(status(S::Downloading{}), status(S::Downloading{0.0}));
    // NaN never equals itself, so two statuses carrying it count as different even though they
    // were built the same way.
    EXPECT_NE(status(S::Downloading{std::nan("")}), status(S::Downloading{std::nan("")}));
    EXPECT_NE(status(S::Available{10, false}), status(S::Available{11, false}));
    EXPECT_NE(status(S::Available{10, false}), status(S::Available{10, true}));
    EXPECT_NE(status(S::NotDownloaded{}), status(S::NotDownloaded{}, "other"));
    EXPECT_NE(status(S::NotDownloaded{}), status(S::NotDownloaded{}, "r", "/elsewhere"));
    EXPECT_NE(status(S::Checking{}), status(S::Loading{}));
}

TEST(ManagedLocalModel, StandardCacheFollowsTheEnvironmentOverrides) {
    const auto rootWith = [](std::vector<std::pair<const char*, const char*>> variables) {
        // Clears all three first, since a value set by the previous call would otherwise leak into
        // this one and could win by precedence.
        for (const char* name : {"HF_HUB_CACHE", "HF_HOME", "XDG_CACHE_HOME"}) unsetenv(name);
        for (const auto& [name, value] : variables) setenv(name, value, 1);
        return ModelHubCache::standard().root();
    };
    // With all three set, HF_HUB_CACHE wins and is used as it stands. The weaker variables name a
    // parent folder: "/b" becomes "/b/hub" and "/c" becomes "/c/huggingface/hub".
    EXPECT_EQ(rootWith({{"HF_HUB_CACHE", "/a"}, {"HF_HOME", "/b"}, {"XDG_CACHE_HOME", "/c"}}), "/a");
    EXPECT_EQ(rootWith({{"HF_HOME", "/b"}, {"XDG_CACHE_HOME", "/c"}}), "/b/hub");
    // An empty HF_HUB_CACHE counts as unset, so the lookup moves on to the next variable.
    EXPECT_EQ(rootWith({{"HF_HUB_CACHE", ""}, {"XDG_CACHE_HOME", "/c"}}), "/c/huggingface/hub");
    // The expected path is built from the real HOME, so the test holds for whichever user runs it.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/";
    EXPECT_EQ(rootWith({}), std::filesystem::path(home) / ".cache/huggingface/hub");
}

TEST(ManagedLocalModel, SharedGenerationParameters) {
    const auto& parameters = GenerationParameters::shared();
    EXPECT_EQ(&parameters, &GenerationParameters::shared());
    EXPECT_EQ(parameters.maxTokens, 768);
    EXPECT_DOUBLE_EQ(parameters.temperature, 0.2);
    EXPECT_DOUBLE_EQ(parameters.topP, 0.9);
    EXPECT_EQ(parameters.kvGroupSize, 64);
    EXPECT_EQ(parameters.prefillStepSize, 512);
    // One check covers five optional settings: setting any of them makes the whole expression true
    // and fails it.
    EXPECT_FALSE(parameters.kvBits || parameters.maxKVSize || parameters.repetitionPenalty ||
                 parameters.presencePenalty || parameters.frequencyPenalty);
    EXPECT_EQ(parameters.repetitionContextSize, 20);
}

}  // namespace
}  // namespace mirvel
