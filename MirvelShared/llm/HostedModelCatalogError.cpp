/*
 * Builds the three catalogue failures with their fixed texts; only the HTTP failure carries a
 * status and repeats it in the text, so 401 reads "(HTTP 401)", while the other two store zero.
 */
#include "llm/HostedModelCatalogError.h"

#include <string>

namespace mirvel {

HostedModelCatalogError HostedModelCatalogError::requestFailed(long statusCode) {
    return {Kind::requestFailed, statusCode,
            "Could not refresh models (HTTP " + std::to_string(statusCode) + "). Check your API key and access."};
}

HostedModelCatalogError HostedModelCatalogError::invalidResponse() {
    return {Kind::invalidResponse, 0, "The provider returned an unreadable model list."};
}

HostedModelCatalogError HostedModelCatalogError::noModels() {
    return {Kind::noModels, 0, "The provider returned no supported text models for this API key."};
}

}  // namespace mirvel
