#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// One page of a provider's model list: OpenAI's models under "data", Gemini's under "models"
// with the token of the next page.
struct HostedModelPage {
    struct Entry {
        std::optional<std::string> id;
        std::optional<std::string> name;
        std::optional<std::vector<std::string>> supportedGenerationMethods;

        bool operator==(const Entry&) const = default;
    };

    std::optional<std::vector<Entry>> data;
    std::optional<std::vector<Entry>> models;
    std::optional<std::string> nextPageToken;

    // Every key is optional; a present key of the wrong type makes the whole page unreadable.
    static std::optional<HostedModelPage> read(std::string_view body);

    bool operator==(const HostedModelPage&) const = default;
};

}  // namespace mirvel
