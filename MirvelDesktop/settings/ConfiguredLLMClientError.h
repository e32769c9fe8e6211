#pragma once

#include "core/Error.h"

#include <string>

namespace mirvel {

// A language-model configuration that cannot work. The text names the provider, and the assist
// panel shows it unchanged.
class ConfiguredLLMClientError final : public Error {
public:
    enum class Kind { missingAPIKey, missingModel, invalidEndpoint };

    ConfiguredLLMClientError(Kind kind, std::string providerName);

    Kind kind() const { return kind_; }
    const std::string& providerName() const { return providerName_; }

private:
    Kind kind_;
    std::string providerName_;
};

}  // namespace mirvel
