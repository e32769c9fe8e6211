/*
 * Answers questions about the default model from the model table and the standard cache.
 * Function-local statics hold the computed values, so the returned references stay valid until
 * program exit and concurrent first calls initialise each once.
 */
#include "local/ManagedLocalDefaults.h"

#include "local/ModelHubCache.h"

namespace mirvel {

std::string_view ManagedLocalDefaults::displayName() { return mirvel::displayName(model); }

const ModelConfiguration& ManagedLocalDefaults::configuration() {
    static const ModelConfiguration defaultConfiguration = mirvel::configuration(model);
    return defaultConfiguration;
}

const std::string& ManagedLocalDefaults::repositoryID() { return configuration().repositoryID; }

const std::string& ManagedLocalDefaults::revision() { return configuration().revision; }

// Dereferencing an empty optional is undefined, so the default model's identifier must have the
// namespace/name form.
const HubRepositoryID& ManagedLocalDefaults::repository() {
    // Every identifier of the model table parses.
    static const HubRepositoryID parsed = *HubRepositoryID::parse(repositoryID());
    return parsed;
}

const std::filesystem::path& ManagedLocalDefaults::cacheDirectory() {
    static const std::filesystem::path root = ModelHubCache::standard().root();
    return root;
}

}  // namespace mirvel
