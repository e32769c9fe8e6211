/*
 * Composes the error text as provider name plus a fixed ending chosen by kind.
 */
#include "settings/ConfiguredLLMClientError.h"

namespace mirvel {
namespace {

// Each ending starts with a space because the name is put directly before it.
std::string sentence(ConfiguredLLMClientError::Kind kind) {
    switch (kind) {
    case ConfiguredLLMClientError::Kind::missingAPIKey: return " is selected, but no API key has been configured yet.";
    case ConfiguredLLMClientError::Kind::missingModel: return " is selected, but no model has been configured yet.";
    case ConfiguredLLMClientError::Kind::invalidEndpoint: return " needs an HTTP or HTTPS URL with a valid host.";
    }
    return {};
}

}  // namespace

// The base class takes its text from the name before the member initialiser moves the name away.
ConfiguredLLMClientError::ConfiguredLLMClientError(Kind kind, std::string providerName)
    : Error(providerName + sentence(kind)), kind_(kind), providerName_(std::move(providerName)) {}

}  // namespace mirvel
