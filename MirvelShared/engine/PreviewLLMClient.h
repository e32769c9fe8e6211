#pragma once

#include "model/LLMClient.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mirvel {

// Answers without any model: a canned JSON answer chosen by looking at the prompt, streamed in
// fixed-size pieces with a pause after each, so the whole road works before a provider is set up.
class PreviewLLMClient final : public LLMClient {
public:
    static constexpr std::int64_t kDefaultChunkCharacterCount = 96;
    static constexpr std::uint64_t kDefaultDelayNanoseconds = 25'000'000;

    // A chunk size below 1 is raised to 1; a delay of 0 means no pause.
    explicit PreviewLLMClient(std::int64_t streamChunkCharacterCount = kDefaultChunkCharacterCount,
                              std::uint64_t streamDelayNanoseconds = kDefaultDelayNanoseconds);

    std::int64_t streamChunkCharacterCount() const { return streamChunkCharacterCount_; }
    std::uint64_t streamDelayNanoseconds() const { return streamDelayNanoseconds_; }

    // Never fails and never pauses.
    LLMResponse complete(const AssistancePrompt& prompt, std::stop_token stop = {}) const override;
    // Never ends with an error: cancellation ends it normally.
    AsyncStream<std::string> stream(const AssistancePrompt& prompt) const override;

    static std::string cannedAnswer(const AssistancePrompt& prompt);
    // Consecutive pieces of `characterCount` user-perceived characters, the last holding the rest.
    static std::vector<std::string> chunks(const std::string& text, std::int64_t characterCount);

private:
    std::int64_t streamChunkCharacterCount_;
    std::uint64_t streamDelayNanoseconds_;
};

}  // namespace mirvel
