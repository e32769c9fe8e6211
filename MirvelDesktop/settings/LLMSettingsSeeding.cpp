/*
 * Builds initial settings from environment variables. takeProcessEnvironment() copies the
 * environment and removes the seeding variables from it, so its result has to be kept and handed
 * to seededLLMSettings(), which picks one provider and fills that provider's record.
 * normalizedLLMSettings() works on any settings and folds the `local` kind into `api`.
 */
#include "settings/LLMSettingsSeeding.h"

#include "core/Unicode.h"
#include "platform/linux/StartingEnvironment.h"
#include "settings/ProviderHosts.h"
#include "settings/URLComponents.h"

#include <QtGlobal>

#include <array>
#include <optional>

// The POSIX list of "NAME=value" entries, ended by a null pointer.
extern char** environ;

namespace mirvel {
namespace {

constexpr const char* endpointVariable = "MIRVEL_ENDPOINT";
constexpr const char* keyVariable = "MIRVEL_API_KEY";
constexpr const char* modelVariable = "MIRVEL_MODEL";
constexpr const char* organizationVariable = "MIRVEL_ORGANIZATION";
constexpr std::array seedingVariables{endpointVariable, keyVariable, modelVariable, organizationVariable};

bool isLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "127.0.0.1" || host == "[::1]";
}

}  // namespace

EnvironmentVariables takeProcessEnvironment() {
    EnvironmentVariables variables;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const auto separator = text.find('=');
        if (separator == std::string_view::npos) continue;
        // The split is at the first '=', so "A=b=c" gives "b=c" for A. Of a repeated name the
        // first entry is kept. The map owns copies, which it needs because the entries are removed
        // below.
        variables.emplace(text.substr(0, separator), text.substr(separator + 1));
    }
    // Qt's own variant, which other threads' reads through Qt wait for.
    for (const char* name : seedingVariables) qunsetenv(name);
    // Read and out of the list: the key goes from the block the process started with too.
    blankInStartingEnvironment(keyVariable);
    return variables;
}

MirvelLLMSettings seededLLMSettings(const EnvironmentVariables& environment) {
    MirvelLLMSettings settings;
    if (environment.empty()) return settings;

    // A missing variable and one for which trimmedOrNil() returns nothing are treated alike.
    const auto variable = [&](const char* name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        if (found == environment.end()) return std::nullopt;
        return unicode::trimmedOrNil(found->second);
    };
    const auto endpoint = variable(endpointVariable);
    const Text key = variable(keyVariable).value_or(std::string());
    const auto model = variable(modelVariable);
    const Text organization = variable(organizationVariable).value_or(std::string());

    // Leaves the endpoint out, as the openAI record is filled from key, model and organization
    // alone. Without a model the default one stays.
    const auto seedOpenAI = [&] {
        settings.selectProvider(LLMProviderKind::openAI);
        settings.openAI.apiKey = key;
        if (model) settings.openAI.model = *model;
        settings.openAI.organization = organization;
    };
    // Dereferences the endpoint, so it may be called only after the check for a missing one below.
    const auto seedEndpoint = [&](bool keepsOrganization) {
        settings.selectProvider(LLMProviderKind::api);
        settings.api.endpoint = *endpoint;
        settings.api.apiKey = key;
        if (model) settings.api.model = *model;
        if (keepsOrganization) settings.api.organization = organization;
    };

    if (!endpoint) {
        // A model or an organization without a key changes nothing: the defaults come back.
        if (!key.empty()) seedOpenAI();
        return settings;
    }

    const auto components = urlComponents::parse(*endpoint);
    const auto host = components ? urlComponents::lowercasedHost(*components) : std::nullopt;
    // Holds for any host. "/api/coding" at the end of the path matches, "/api/coding/" does not.
    const bool isCodingPath =
        components && components->path(QUrl::FullyDecoded).endsWith(QStringLiteral("/api/coding"));

    // An absent host equals none of the known ones, so an endpoint that did not parse falls
    // through to the !host branch.
    if (host == providerHosts::gemini) {
        settings.selectProvider(LLMProviderKind::gemini);
        settings.gemini.apiKey = key;
        if (model) settings.gemini.model = *model;
    } else if (host == providerHosts::anthropic || isCodingPath) {
        settings.selectProvider(LLMProviderKind::anthropicCompatible);
        settings.anthropic.endpoint = *endpoint;
        settings.anthropic.apiKey = key;
        if (model) settings.anthropic.model = *model;
    } else if (!host) {
        // The text is kept as given, although no host could be found in it.
        seedEndpoint(true);
    } else if (isLoopbackHost(*host)) {
        // For an endpoint on this machine the organization is left at its default.
        seedEndpoint(false);
    } else if (host == providerHosts::openAI) {
        seedOpenAI();
    } else {
        seedEndpoint(true);
    }
    return settings;
}

MirvelLLMSettings normalizedLLMSettings(MirvelLLMSettings settings) {
    if (settings.selectedProvider == LLMProviderKind::local) {
        // The whole record is copied, key included, and replaces what `api` held; `local` itself
        // stays as it was.
        settings.api = settings.local;
        settings.selectProvider(LLMProviderKind::api);
    }
    return settings;
}

}  // namespace mirvel
