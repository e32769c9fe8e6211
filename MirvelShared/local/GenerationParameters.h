#pragma once

#include <cstdint>
#include <optional>

namespace mirvel {

// Sampling and length settings handed to the on-device runtime; unset fields stay absent.
struct GenerationParameters {
    std::int64_t maxTokens = 768;
    std::optional<std::int64_t> maxKVSize;
    std::optional<std::int64_t> kvBits;
    std::int64_t kvGroupSize = 64;
    std::int64_t quantizedKVStart = 0;
    double temperature = 0.2;
    double topP = 0.9;
    std::int64_t topK = 0;
    double minP = 0;
    std::optional<double> repetitionPenalty;
    std::int64_t repetitionContextSize = 20;
    std::optional<double> presencePenalty;
    std::int64_t presenceContextSize = 20;
    std::optional<double> frequencyPenalty;
    std::int64_t frequencyContextSize = 20;
    std::int64_t prefillStepSize = 512;

    // The one value every managed local client shares.
    static const GenerationParameters& shared();

    bool operator==(const GenerationParameters&) const = default;
};

inline const GenerationParameters& GenerationParameters::shared() {
    static const GenerationParameters parameters;
    return parameters;
}

}  // namespace mirvel
