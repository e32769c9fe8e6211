/*
 * Chooses the text of a hosted client's failure from its kind: requestFailed shows the carried
 * text, the other two kinds a fixed sentence.
 */
#include "llm/HostedLLMClientError.h"

namespace mirvel {

namespace {

std::string describe(HostedLLMClientError::Kind kind, std::string carriedText) {
    switch (kind) {
    case HostedLLMClientError::Kind::requestFailed:
        return carriedText;
    case HostedLLMClientError::Kind::invalidResponse:
        return "Mirvel could not read the provider response.";
    case HostedLLMClientError::Kind::emptyResponse:
        return "The model returned an empty response.";
    }
    // Reached only by a value outside the enumeration.
    return carriedText;
}

}  // namespace

HostedLLMClientError::HostedLLMClientError(Kind kind, std::string carriedText)
    : Error(describe(kind, std::move(carriedText))), kind_(kind) {}

}  // namespace mirvel
