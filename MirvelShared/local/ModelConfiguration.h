#pragma once

#include <string>
#include <vector>

namespace mirvel {

// The runtime's description of one model: where its repository is and how its output ends.
struct ModelConfiguration {
    std::string repositoryID;
    std::string revision;
    std::vector<std::string> extraEndOfSequenceTokens;

    bool operator==(const ModelConfiguration&) const = default;
};

}  // namespace mirvel
