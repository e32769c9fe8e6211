#pragma once

#include "core/Error.h"

namespace mirvel {

// Why a refresh of the hosted model list failed; the text is shown in the settings.
class HostedModelCatalogError final : public Error {
public:
    enum class Kind {
        requestFailed,
        invalidResponse,
        noModels,
    };

    static HostedModelCatalogError requestFailed(long statusCode);
    static HostedModelCatalogError invalidResponse();
    static HostedModelCatalogError noModels();

    Kind kind() const { return kind_; }
    // The HTTP status of requestFailed; zero otherwise.
    long statusCode() const { return statusCode_; }

private:
    HostedModelCatalogError(Kind kind, long statusCode, std::string message)
        : Error(std::move(message)), kind_(kind), statusCode_(statusCode) {}

    Kind kind_;
    long statusCode_;
};

}  // namespace mirvel
